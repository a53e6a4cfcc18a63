// What differs between two versions of a story, node by node: nodes added,
// nodes gone, nodes that moved to another path, and nodes whose text
// changed; and where the groups in play on the one go in the other.
#pragma once

#include <string>
#include <vector>

#include "studio/path_rules.h"
#include "studio/story_json.h"

namespace studio {

struct StoryDiff {
  struct Pair {
    std::string a, b;  // one node's path in `a` and in `b`
  };
  std::vector<std::string> added;    // paths only `b` has, in path order
  std::vector<std::string> removed;  // paths only `a` has, in path order
  std::vector<Pair> moved;           // nodes at another path in `b`, in `a`'s path order
  std::vector<Pair> changed;         // nodes whose text differs, moved or not, in `a`'s path order
};

// From `a` to `b`. A node of `a` is the node of `b`:
// 1. whose text is its own, when that text is not empty and no other node
//    of `a` or of `b` has it, at whatever path: the node moved when the
//    paths differ;
// 2. failing that, at the same path below a node that moved, as its child
//    was (the subtree moved with it, its texts changed or not);
// 3. failing that, at the same path.
// Every node of `b` is one node of `a` at most; the rest are added and
// removed. Linear in the nodes, but for the maps' look-ups.
StoryDiff DiffNodes(const StoryNodes& a, const StoryNodes& b);

// Where the paths of `a` lead in `b` (`diff` from `a` to `b`), as rules for
// the groups in play: a node that moved takes the paths on and below it
// along; a node that stays keeps its own path, also below a node that
// moved or went; with `removed_to_start`, a node that `b` lacks sends the
// paths on and below it to the start, otherwise they follow the nearest
// node above that moved. A path that no rule takes stays as it is.
PathRules DiffRules(const StoryNodes& a, const StoryDiff& diff, bool removed_to_start);

}  // namespace studio
