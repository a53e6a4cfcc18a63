// The story tree walked from the root the way the step plugin moves a group.
#include "tools/story.h"

#include "store/profile_layout.h"
#include "tools/encoding.h"
#include "tools/game_names.h"

namespace tools {

// Every lookup in story.nodes and in the children map goes through this key, so section names are
// matched the way store::ProfileNameKey matches them.
std::string NodeKey(std::string_view path) { return store::ProfileNameKey(path); }

// Cuts off the last character, walking by GbkCharSize so a multi-byte character is never split;
// for a path of single-byte characters "A12", last ends at 2 and the parent is "A1", while a
// one-character or empty path gives "".
std::string ParentPath(std::string_view path) {
  std::size_t last = 0;
  for (std::size_t i = 0; i < path.size(); i += GbkCharSize(path, i)) last = i;
  return std::string(path.substr(0, last));
}

// Counts characters rather than bytes, so a character GbkCharSize measures as two bytes counts
// once.
std::size_t CharacterCount(std::string_view gbk) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < gbk.size(); i += GbkCharSize(gbk, i)) ++n;
  return n;
}

// Starting at the second byte, each character is one choice: "R213" in single-byte characters
// gives "2", "1", "3".
std::vector<std::string> Choices(std::string_view path) {
  std::vector<std::string> out;
  for (std::size_t i = 1; i < path.size(); i += GbkCharSize(path, i)) out.emplace_back(path.substr(i, GbkCharSize(path, i)));
  return out;
}

Story BuildStory(const ProfileView& file) {
  Story story;
  story.start = file.Read(kRootSection, kStartKey);
  story.ending = file.Read(kRootSection, kEndingKey);
  for (const ProfileSection& s : file.sections) {
    // Only the section that Find returns for a name is used, so a repeated section name yields one
    // node.
    if (file.Find(s.name) != &s) continue;
    const ProfileKey* text = file.FindKey(s, kTextKey);
    // A section without a text key, or with empty text, is not a node.
    if (text == nullptr || text->read.empty()) continue;
    StoryNode node;
    node.path = s.name;
    node.text = text->read;
    node.line = s.line;
    node.text_line = text->line;
    // emplace keeps the first node when two section names give the same key.
    story.nodes.emplace(NodeKey(s.name), std::move(node));
  }

  // Children in choice order: std::map keeps the paths sorted by bytes.
  std::map<std::string, std::vector<std::string>> children;
  // Each non-root node is listed under its parent's key; the map iterates in key order, so each
  // child list comes out sorted.
  for (const auto& [key, node] : story.nodes)
    if (key != kRootSection) children[NodeKey(ParentPath(node.path))].push_back(key);

  // operator[] creates the root when no root section had text, so the walk below always has a
  // start.
  StoryNode& root = story.nodes[kRootSection];
  if (root.path.empty()) {
    root.path = kRootSection;
    if (const ProfileSection* s = file.Find(kRootSection)) root.line = s->line;
  }
  root.reached = true;
  story.reached.push_back(kRootSection);
  // story.reached doubles as the queue of a breadth-first walk, and next is its head; each child
  // gets its parent's depth plus one.
  for (std::size_t next = 0; next < story.reached.size(); ++next) {
    const std::string key = story.reached[next];
    StoryNode& node = story.nodes[key];
    // Only root and way-on nodes are expanded; endings and dead ends are leaves, so nodes below
    // them stay unreached.
    if (node.kind != NodeKind::kRoot && node.kind != NodeKind::kWayOn) continue;
    for (const std::string& child_key : children[key]) {
      StoryNode& child = story.nodes[child_key];
      child.depth = node.depth + 1;
      // A match with the ending text takes precedence; otherwise a node whose path plus "1" exists
      // leads on, and any other node is a dead end.
      if (!story.ending.empty() && child.text == story.ending)
        child.kind = NodeKind::kEnding;
      else if (story.nodes.count(NodeKey(child.path + "1")) != 0)
        child.kind = NodeKind::kWayOn;
      else
        child.kind = NodeKind::kDeadEnd;
      child.reached = true;
      node.children.push_back(child_key);
      story.reached.push_back(child_key);
    }
  }
  return story;
}

}  // namespace tools
