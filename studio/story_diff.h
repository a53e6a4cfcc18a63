// What differs between two states of a story, node by node (its path):
// nodes added, nodes gone, and nodes whose text changed.
#pragma once

#include <string>
#include <vector>

#include "studio/story_json.h"

namespace studio {

struct StoryDiff {
  std::vector<std::string> added, removed, changed;  // paths, GBK, in path order
};

// From `before` to `after`.
StoryDiff DiffNodes(const StoryNodes& before, const StoryNodes& after);

}  // namespace studio
