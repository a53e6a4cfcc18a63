// The temporary run directory of the handler unit tests.
#include "tests/support/run_directory_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>

#include "store/file_name.h"
#include "store/run_directory.h"
#include "store/store.h"
#include "tests/support/bytes.h"
#include "tests/support/game_files.h"

namespace test_support {
namespace {

void WriteLines(const std::string& path, std::string_view lines) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  WriteBytes(path, WithCrLf(lines));
}

}  // namespace

RunDirectoryFixture::RunDirectoryFixture() {
  std::string pattern = (std::filesystem::temp_directory_path() / "game-run-XXXXXX").string();
  if (mkdtemp(&pattern[0]) == nullptr) throw std::runtime_error("mkdtemp failed");
  directory_ = pattern;
  std::filesystem::create_directories(directory_ + "/config/Veldrin");
  store::SetRunDirectoryForTesting(text::Text(directory_.c_str()));
}

RunDirectoryFixture::~RunDirectoryFixture() {
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
  store::SetRunDirectoryForTesting(text::Text());
}

void RunDirectoryFixture::WriteMainConfig(std::string_view lines) const { WriteLines(MainConfigFile(), lines); }

void RunDirectoryFixture::WriteStory(std::string_view gbk_story_name, std::string_view lines) const {
  const std::string path = StoryFile(gbk_story_name);
  if (path.empty()) throw std::invalid_argument("not a story name");
  WriteLines(path, lines);
}

void RunDirectoryFixture::WriteFile(std::string_view gbk_relative, std::string_view lines) const {
  WriteLines(directory_ + Own(store::NativeFileName(text::Concat({"\\", gbk_relative}))), lines);
}

std::string RunDirectoryFixture::MainConfigBytes() const { return ReadBytes(MainConfigFile()); }

}  // namespace test_support
