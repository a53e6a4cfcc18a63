// Paths of groups through renames and deletes.
#include "studio/path_rules.h"

#include "store/profile_layout.h"
#include "text/text.h"

namespace studio {

bool IsPathPrefix(std::string_view prefix, std::string_view path) {
  if (path.size() < prefix.size() || !store::SameProfileName(path.substr(0, prefix.size()), prefix)) return false;
  std::size_t i = 0;
  while (i < prefix.size()) i += text::IsLeadByte(path[i]) && i + 1 < path.size() ? 2 : 1;
  return i == prefix.size();
}

std::string MapPath(const PathRules& rules, std::string_view path) {
  const PathRule* decides = nullptr;
  // The strict > keeps the first of two rules whose `from` has the same length.
  for (const PathRule& rule : rules)
    if (IsPathPrefix(rule.from, path) && (decides == nullptr || rule.from.size() > decides->from.size()))
      decides = &rule;
  if (decides == nullptr) return std::string(path);
  if (decides->whole) return decides->to;
  // Example: the rule from 11 to 13 maps 111 to 131.
  return decides->to + std::string(path.substr(decides->from.size()));
}

PathRules InvertRules(const PathRules& rules) {
  PathRules back;
  for (const PathRule& rule : rules)
    if (!rule.whole) back.push_back({rule.to, rule.from, false});
  return back;
}

std::string MapThrough(const PathMoves& moves, std::string_view path) {
  std::string at(path);
  for (const PathRules& rules : moves) at = MapPath(rules, at);
  return at;
}

}  // namespace studio
