// The story tree walked from the root the way the step plugin moves a group.
#include "story/story.h"

#include <unordered_map>
#include <utility>

#include "store/profile_layout.h"
#include "term/encoding.h"
#include "store/game_names.h"

namespace story {

std::string NodeKey(std::string_view path) { return store::ProfileNameKey(path); }

const StoryNode* NodeToPlayFrom(const Story& story, std::string_view path) {
  const auto found = story.nodes.find(NodeKey(path));
  return found != story.nodes.end() && !found->second.text.empty() ? &found->second : nullptr;
}

std::string ParentPath(std::string_view path) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < path.size(); i += term::GbkCharSize(path, i)) last = i;
  return std::string(path.substr(0, last));
}

std::size_t CharacterCount(std::string_view gbk) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < gbk.size(); i += term::GbkCharSize(gbk, i)) ++n;
  return n;
}

std::vector<std::string> Choices(std::string_view path) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i < path.size(); i += term::GbkCharSize(path, i)) out.emplace_back(path.substr(i, term::GbkCharSize(path, i)));
  return out;
}

Story BuildStory(const ProfileView& file) {
  std::vector<StorySection> sections;
  for (const ProfileSection& s : file.sections) {
    if (file.Find(s.name) != &s) continue;
    const ProfileKey* text = file.FindKey(s, store::kTextKey);
    sections.push_back({s.name, text != nullptr ? text->Read() : std::string_view(), s.line,
                        text != nullptr ? text->line : 0});
  }
  return BuildStory(file.Read(store::kRootSection, store::kStartKey), file.Read(store::kRootSection, store::kEndingKey),
                    sections);
}

namespace {

// Each node's children with a text, in choice order, by the parent's key.
using Children = std::unordered_map<std::string, std::vector<std::pair<const std::string*, StoryNode*>>>;

// The kind of a node the group reaches from its parent: a way on when the
// path with choice 1 added is a node, as the step plugin reads it.
NodeKind KindOf(const Story& story, const std::string& key, const StoryNode& node) {
  if (!story.ending.empty() && node.text == story.ending) return NodeKind::kEnding;
  if (story.nodes.count(key + "1") != 0) return NodeKind::kWayOn;
  return NodeKind::kDeadEnd;
}

// Walks from the root the way the step plugin moves a group, nearest first.
void Walk(Story* story, const Children& children) {
  const auto root = story->nodes.find(store::kRootSection);
  std::vector<std::pair<const std::string*, StoryNode*>> reached = {{&root->first, &root->second}};
  for (std::size_t next = 0; next < reached.size(); ++next) {
    const auto [key, node] = reached[next];
    story->reached.push_back(*key);
    if (node->kind != NodeKind::kRoot && node->kind != NodeKind::kWayOn) continue;
    const auto kids = children.find(*key);
    if (kids == children.end()) continue;
    for (const auto& [child_key, child] : kids->second) {
      child->depth = node->depth + 1;
      child->kind = KindOf(*story, *child_key, *child);
      child->reached = true;
      node->children.push_back(*child_key);
      reached.emplace_back(child_key, child);
    }
  }
}

}  // namespace

Story BuildStory(std::string start, std::string ending, const std::vector<StorySection>& sections) {
  Story story;
  story.start = std::move(start);
  story.ending = std::move(ending);
  int root_line = 0;
  for (const StorySection& s : sections) {
    std::string key = NodeKey(s.name);
    if (key == store::kRootSection) root_line = s.line;
    if (s.text.empty()) {
      if (key != store::kRootSection && !s.name.empty()) {
        StoryNode& textless = story.textless[key];
        textless.path = s.name;
        textless.line = s.line;
      }
      continue;
    }
    StoryNode node;
    node.path = s.name;
    node.text = s.text;
    node.line = s.line;
    node.text_line = s.text_line;
    story.nodes.emplace(std::move(key), std::move(node));
  }

  StoryNode& root = story.nodes[store::kRootSection];
  if (root.path.empty()) {
    root.path = store::kRootSection;
    root.line = root_line;
  }
  root.reached = true;

  // Children in choice order: the nodes are walked in key order (bytes).
  Children children;
  for (auto& [key, node] : story.nodes)
    if (key != store::kRootSection) children[NodeKey(ParentPath(node.path))].emplace_back(&key, &node);
  Walk(&story, children);
  return story;
}

}  // namespace story
