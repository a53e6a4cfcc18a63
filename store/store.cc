// Read value, write value and delete section over the platform's profile routines.
#include "store/store.h"

#include "store/file_name.h"
#include "store/game_names.h"
#include "store/profile.h"
#include "store/run_directory.h"
#include "store/story_name.h"

namespace store {
namespace {

// ProfileRead and ProfileWrite take Text and pass its c_str() on, so each view, which need not end
// in a zero byte, is copied into an owned Text first.
text::Text Own(std::string_view v) { return text::Text(v.data(), v.size()); }

// Skips bytes 0x01 through 0x20, which covers space, tab, CR and LF. A zero byte is not skipped,
// so " \t100" becomes "100" while a view that starts with a zero byte stays as it is.
std::string_view SkipLeadingBlanks(std::string_view v) {
  std::size_t i = 0;
  while (i < v.size() && static_cast<unsigned char>(v[i]) >= 0x01 && static_cast<unsigned char>(v[i]) <= 0x20) ++i;
  return v.substr(i);
}

}  // namespace

text::Text MainConfigPath() { return MainConfigPathBelow(text::View(RunDirectory())); }

text::Text StoryPath(std::string_view story_name) { return StoryPathBelow(text::View(RunDirectory()), story_name); }

text::Text MainConfigPathBelow(std::string_view run_dir) { return MainConfigIn(text::View(ConfigRootBelow(run_dir))); }

text::Text StoryPathBelow(std::string_view run_dir, std::string_view story_name) {
  return StoryFileIn(text::View(ConfigRootBelow(run_dir)), story_name);
}

// The run directory and the native form of kConfigRoot are joined with nothing between them. A run
// directory given with a trailing separator would therefore double it.
text::Text ConfigRootBelow(std::string_view run_dir) {
  return text::Concat({run_dir, text::View(NativeFileName(kConfigRoot))});
}

text::Text MainConfigIn(std::string_view config_root) {
  return text::Concat({config_root, text::View(NativeFileName(text::Concat({"\\", kMainConfigName})))});
}

text::Text StoryFileIn(std::string_view config_root, std::string_view story_name) {
  // The story name is checked before any bytes are joined, so a name that fails IsSafeStoryName
  // never reaches the path. An empty name passes, and the tests expect it to give ".ini" in the
  // root.
  if (!IsSafeStoryName(story_name)) return text::Text();
  const text::Text native = NativeFileName(text::Concat({"\\", story_name, kStorySuffix}));
  if (native.empty()) return text::Text();
  return text::Concat({config_root, text::View(native)});
}

text::Text ReadValue(std::string_view file, std::string_view section, std::string_view key) {
  // Trimming comes before the empty check, so a name of blanks only, such as " \t ", counts as
  // empty and the file is never opened.
  file = SkipLeadingBlanks(file);
  section = SkipLeadingBlanks(section);
  key = SkipLeadingBlanks(key);
  if (file.empty() || section.empty() || key.empty()) return text::Text();
  return ProfileRead(Own(file), Own(section), Own(key));
}

// Unlike ReadValue, nothing is trimmed or checked here: empty names and values go straight to
// ProfileWrite.
void WriteValue(std::string_view file, std::string_view section, std::string_view key, std::string_view value) {
  const text::Text k = Own(key), v = Own(value);
  ProfileWrite(Own(file), Own(section), &k, &v);
}

void DeleteSection(std::string_view file, std::string_view section) {
  // A null key and a null value make ProfileWrite pass nullptr for both, which the profile routine
  // takes as removing the whole section.
  ProfileWrite(Own(file), Own(section), nullptr, nullptr);
}

}  // namespace store
