// A story file named on the command line in the studio's folder: the
// configuration root its studio files are kept in (the drafts, backups and
// saved routes) and its name below that root, for veldrin edit and check.
#pragma once

#include <string>
#include <variant>

#include "studio/problem.h"
#include "studio/story_folder.h"

namespace tools {

// A file the operator named, as an absolute path.
std::string Absolute(const std::string& path);

// The folder as the studio keeps it for the story file `story`: the
// configuration root is the folder of the main configuration file `config`
// when one is named, else the story's own. Both absolute.
studio::StoryFolder FolderOf(const std::string& story, const std::string& config);

// The story's name (GBK) below the folder's root, as the plugins name it; or
// why there is none: the name is no story's (the main configuration file,
// say), or it leads to another file than `story` (one not ending in .ini, or
// outside the folder), which a save would then not replace.
std::variant<std::string, studio::Problem> StoryNameIn(const studio::StoryFolder& folder, const std::string& story);

}  // namespace tools
