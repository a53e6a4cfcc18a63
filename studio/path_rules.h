// How the paths of groups in play follow an edit of their story. A rule
// rewrites every path that begins with `from` (character by character) to
// begin with `to`; a `whole` rule makes such a path `to` itself (a group sent
// back to the start). The rules of one edit apply together: of the rules
// whose `from` begins a path, the one with the longest `from` decides (a
// node that stays where it is below one that moves has a rule of its own),
// and no two rules have the same `from`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace studio {

struct PathRule {
  std::string from, to;  // GBK
  bool whole = false;
};

using PathRules = std::vector<PathRule>;

// True when the path `prefix` begins `path`: whole characters, ASCII letters
// without regard to case.
bool IsPathPrefix(std::string_view prefix, std::string_view path);

// `path` after the rule that decides; unchanged when none applies.
std::string MapPath(const PathRules& rules, std::string_view path);

// The rules that take every renamed path back; whole rules have no way back
// and drop out.
PathRules InvertRules(const PathRules& rules);

// The rules of several edits, one edit after the other.
using PathMoves = std::vector<PathRules>;

// `path` after every edit of `moves` in turn.
std::string MapThrough(const PathMoves& moves, std::string_view path);

}  // namespace studio
