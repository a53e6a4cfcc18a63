// Two maps of nodes paired: by their own texts, down the subtrees that
// moved, then by path.
#include "studio/story_diff.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "store/game_names.h"
#include "story/story.h"

namespace studio {
namespace {

// The texts that one node alone has, each with that node's path.
std::unordered_map<std::string_view, std::string_view> OwnTexts(const StoryNodes& nodes) {
  std::unordered_map<std::string_view, std::string_view> own;
  std::unordered_set<std::string_view> shared;
  for (const auto& [path, node] : nodes) {
    if (node.text.empty() || shared.count(node.text) > 0) continue;
    if (!own.emplace(node.text, path).second) {
      own.erase(node.text);
      shared.insert(node.text);
    }
  }
  return own;
}

}  // namespace

StoryDiff DiffNodes(const StoryNodes& a, const StoryNodes& b) {
  // The node of `b` that each node of `a` is, and the nodes of `b` taken.
  std::unordered_map<std::string_view, std::string_view> to_b;
  std::unordered_set<std::string_view> taken;
  std::deque<std::pair<std::string_view, std::string_view>> moved;
  const auto pair = [&](std::string_view in_a, std::string_view in_b) {
    to_b.emplace(in_a, in_b);
    taken.insert(in_b);
    if (in_a != in_b) moved.emplace_back(in_a, in_b);
  };

  // The root stays the root, whatever its text.
  const auto own_b = OwnTexts(b);
  for (const auto& [text, path] : OwnTexts(a)) {
    const auto there = own_b.find(text);
    if (there != own_b.end() && there->second != path && path != store::kRootSection &&
        there->second != store::kRootSection)
      pair(path, there->second);
  }
  // In path order, so that where two subtrees could claim one place the
  // answer does not depend on the order of a hash table.
  std::sort(moved.begin(), moved.end());
  // Down every subtree that moved: a child whose place is free on both sides
  // moved with its parent.
  while (!moved.empty()) {
    const auto [from, to] = moved.front();
    moved.pop_front();
    for (const std::string& child : a.at(std::string(from)).children) {
      const std::string there = std::string(to) + child.substr(from.size());
      const auto in_b = b.find(there);
      if (to_b.count(child) == 0 && in_b != b.end() && taken.count(in_b->first) == 0) pair(child, in_b->first);
    }
  }

  StoryDiff diff;
  for (const auto& [path, node] : a) {
    const auto found = to_b.find(path);
    if (found == to_b.end()) {
      const auto same = b.find(path);
      if (same != b.end() && taken.count(same->first) == 0) {
        taken.insert(same->first);
        if (same->second.text != node.text) diff.changed.push_back({path, path});
      } else {
        diff.removed.push_back(path);
      }
      continue;
    }
    const std::string to(found->second);
    diff.moved.push_back({path, to});
    if (b.at(to).text != node.text) diff.changed.push_back({path, to});
  }
  for (const auto& [path, node] : b)
    if (taken.count(path) == 0) diff.added.push_back(path);
  return diff;
}

PathRules DiffRules(const StoryNodes& a, const StoryDiff& diff, bool removed_to_start) {
  PathRules rules;
  // The nodes that take their paths elsewhere, by their keys: a node below
  // one of them that stays needs a rule of its own.
  std::unordered_set<std::string> elsewhere;
  for (const StoryDiff::Pair& m : diff.moved) {
    rules.push_back({m.a, m.b, false});
    elsewhere.insert(story::NodeKey(m.a));
  }
  if (removed_to_start)
    for (const std::string& path : diff.removed) {
      rules.push_back({path, store::kRootSection, true});
      elsewhere.insert(story::NodeKey(path));
    }
  if (elsewhere.empty()) return rules;
  std::unordered_set<std::string> gone(diff.removed.begin(), diff.removed.end());
  for (const StoryDiff::Pair& m : diff.moved) gone.insert(m.a);
  for (const auto& [path, node] : a) {
    if (gone.count(path) > 0) continue;
    for (std::string up = story::ParentPath(path); !up.empty(); up = story::ParentPath(up))
      if (elsewhere.count(story::NodeKey(up)) > 0) {
        rules.push_back({path, path, false});
        break;
      }
  }
  return rules;
}

}  // namespace studio
