// The game files through the store, which the plugins use too.
#include "tests/support/game_files.h"

#include "store/store.h"
#include "tests/support/bytes.h"

namespace test_support {

std::string MainConfigFile() { return Own(store::MainConfigPath()); }

std::string StoryFile(std::string_view story_name) { return Own(store::StoryPath(story_name)); }

std::string MainValue(std::string_view section, std::string_view key) {
  return Own(store::ReadValue(text::View(store::MainConfigPath()), section, key));
}

}  // namespace test_support
