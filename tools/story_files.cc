// A named story file's place among the studio's files.
#include "tools/story_files.h"

#include <filesystem>

#include "store/file_name.h"
#include "term/encoding.h"
#include "term/native_path.h"

namespace tools {

namespace fs = std::filesystem;

// An empty path is returned as it is instead of being made absolute.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  return path.empty() ? path : term::TextFromPath(fs::absolute(term::PathFromText(path), ec).lexically_normal());
}

// The root is the parent folder of config when config is non-empty, else of the story file itself.
studio::StoryFolder FolderOf(const std::string& story, const std::string& config) {
  return studio::StoryFolder::ForRoot(
      term::TextFromPath(term::PathFromText(config.empty() ? story : config).parent_path()));
}

// Strips the folder root and the extension, converts the rest to a GBK name, and accepts the name
// only if the folder's StoryPath for it is the same file as story.
std::variant<std::string, studio::Problem> StoryNameIn(const studio::StoryFolder& folder, const std::string& story) {
  fs::path relative = term::PathFromText(story).lexically_relative(term::PathFromText(folder.root()));
  relative.replace_extension();
  const text::Text gbk = store::GbkFileName(term::TextFromPath(relative));
  const std::string name(gbk.data(), gbk.size());
  const auto path = folder.StoryPath(name);
  // A Problem from StoryPath is passed on only for a non-empty name; an empty name falls through
  // to not_story_file.
  if (const studio::Problem* p = std::get_if<studio::Problem>(&path); p != nullptr && !gbk.empty()) return *p;
  std::error_code ec;
  // A comparison that fails counts as not equivalent, so a story named as "a.txt" is rejected when
  // StoryPath("a") is a different file.
  if (!std::holds_alternative<std::string>(path) ||
      !fs::equivalent(term::PathFromText(std::get<std::string>(path)), term::PathFromText(story), ec))
    return studio::Problem{"not_story_file", {term::Utf8FromArgument(story)}};
  return name;
}

}  // namespace tools
