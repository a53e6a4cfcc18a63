// Nodes with the counts of their texts, and diagnostics, in JSON.
#include "studio/story_json.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>

#include "store/game_names.h"
#include "studio/story_edits.h"
#include "term/encoding.h"
#include "story/profile_view.h"
#include "story/story.h"
#include "story/text_counts.h"

namespace studio {
namespace {

using nlohmann::json;

std::string Utf8(std::string_view gbk) { return term::ShowGbk(gbk); }

json CountsObject(const story::TextCounts& counts) {
  return {{"characters", counts.characters}, {"zi", counts.zi}, {"bytes", counts.bytes}};
}

const char* KindName(const story::StoryNode& node) {
  if (!node.reached) return "unreached";
  switch (node.kind) {
    case story::NodeKind::kRoot:
      return "root";
    case story::NodeKind::kWayOn:
      return "way_on";
    case story::NodeKind::kDeadEnd:
      return "dead_end";
    case story::NodeKind::kEnding:
      return "ending";
  }
  return "way_on";
}

}  // namespace

story::Story TreeOf(const StoryDocument& document) {
  std::vector<story::StorySection> sections;
  for (const DocumentSection& s : document.sections())
    if (document.Find(s.name) == &s)
      sections.push_back({s.name, s.text ? s.text->Read() : std::string_view(), s.line, s.text ? s.text->line : 0});
  const DocumentSection* root = document.Find(store::kRootSection);
  const auto value = [](const std::optional<DocumentKey>& k) { return k ? std::string(k->Read()) : std::string(); };
  return story::BuildStory(root ? value(root->start) : "", root ? value(root->ending) : "", sections);
}

StoryNodes NodesOf(const StoryDocument& document) {
  const story::Story story = TreeOf(document);
  // The sections a read meets whose names are paths, by node key: a parent's
  // key sorts before its children's, and children in choice order.
  std::vector<std::pair<std::string, const DocumentSection*>> sections;
  for (const DocumentSection& s : document.sections())
    if (!s.name.empty() && s.name[0] == store::kRootSection[0] && document.Find(s.name) == &s)
      sections.emplace_back(story::NodeKey(s.name), &s);
  std::sort(sections.begin(), sections.end());
  StoryNodes nodes;
  std::unordered_map<std::string_view, StoryNode*> by_key;
  auto tree = story.nodes.begin();  // sorted by key too: walked alongside
  for (auto at = sections.begin(); at != sections.end(); ++at) {
    const auto& [key, s] = *at;
    StoryNode& node = nodes.emplace_hint(nodes.end(), s->name, StoryNode())->second;
    by_key.emplace(key, &node);
    node.path = s->name;
    while (tree != story.nodes.end() && tree->first < key) ++tree;
    const bool root = key == store::kRootSection;
    node.kind = root ? "root" : tree != story.nodes.end() && tree->first == key ? KindName(tree->second) : "no_text";
    if (s->text) {
      node.text = s->text->value;
      node.text_line = s->text->line;
    }
    node.line = s->line;
    const auto parent = by_key.find(story::NodeKey(story::ParentPath(s->name)));
    if (!root && parent != by_key.end()) {
      node.parent = parent->second->path;
      parent->second->children.push_back(s->name);
    }
    // A choice is taken when some section's key begins with the node's and
    // its digit. The keys are sorted, so those below the node come right
    // after it (a leaf has none), a choice's all together: one look at the
    // first of each choice, then a jump past its keys.
    std::array<bool, 256> taken{};
    for (auto below = std::next(at); below != sections.end() && below->first.compare(0, key.size(), key) == 0;) {
      if (below->first.size() == key.size()) {
        ++below;
        continue;
      }
      const auto choice = static_cast<unsigned char>(below->first[key.size()]);
      taken[choice] = true;
      if (choice == 0xFF) break;
      const std::string next = key + static_cast<char>(choice + 1);
      below = std::lower_bound(below, sections.end(), next, [](const auto& s, const std::string& p) { return s.first < p; });
    }
    for (char d : Gaps([&taken](char d) { return taken[static_cast<unsigned char>(d)]; })) node.gaps.push_back(s->name + d);
  }
  StoryNode& root = nodes[store::kRootSection];
  root.path = store::kRootSection;
  root.kind = "root";
  return nodes;
}

bool UpdateText(StoryNodes* nodes, const StoryDocument& document, std::string_view path) {
  const DocumentSection* section = document.Find(path);
  const DocumentSection* root = document.Find(store::kRootSection);
  if (section == nullptr || !section->text || root == nullptr) return false;
  const auto node = nodes->find(section->name);
  if (node == nodes->end() || std::string_view(node->second.kind) == "no_text") return false;
  // The key's line was there before, so no line moved.
  if (node->second.text_line == 0 || node->second.text_line != section->text->line) return false;
  const std::string& now = section->text->value;
  std::string& before = node->second.text;
  // A text the plugins read in part compares with the ending as cut: the
  // whole computation decides then.
  if (now.empty() || now.size() >= kLongestText || before.size() >= kLongestText) return false;
  if (root->ending && (now == root->ending->Read() || before == root->ending->Read())) return false;
  before = now;
  return true;
}

json CountsJson(std::string_view gbk) { return CountsObject(story::CountText(gbk)); }

json NodeJson(const StoryNode& node) {
  json children = json::array(), gaps = json::array();
  for (const std::string& c : node.children) children.push_back(Utf8(c));
  for (const std::string& g : node.gaps) gaps.push_back(Utf8(g));
  // The text is converted once, for itself and for its counts.
  std::string text;
  const bool whole = term::GbkToUtf8(node.text, &text);
  const story::TextCounts counts = whole ? story::CountConverted(text, node.text.size()) : story::CountText(node.text);
  if (!whole) text = Utf8(node.text);
  return {{"path", Utf8(node.path)}, {"text", std::move(text)}, {"kind", node.kind},
          {"line", node.line},       {"text_line", node.text_line},
          {"parent", node.parent.empty() ? json() : json(Utf8(node.parent))},
          {"children", std::move(children)}, {"gaps", std::move(gaps)}, {"counts", CountsObject(counts)}};
}

namespace {

// How far a node moved in the file when its lines are all that changed
// (its header's and its text's line by the same number), or nothing.
std::optional<int> LinesMoved(const StoryNode& before, const StoryNode& after) {
  const int by = after.line - before.line;
  if (by == 0 || before.line == 0 || (after.text_line != 0) != (before.text_line != 0) ||
      after.text_line - before.text_line != (after.text_line != 0 ? by : 0))
    return std::nullopt;
  return before.SameApartFromLines(after) ? std::optional<int>(by) : std::nullopt;
}

}  // namespace

void NodeChanges(const StoryNodes& before, const StoryNodes& after, json* changed, json* removed, json* moved) {
  *changed = json::array();
  *removed = json::array();
  *moved = json::array();
  // The nodes of `before` in file order, with how far each moved; nodes that
  // changed otherwise, went or stayed break a run. Both maps are in path
  // order: one walk pairs them.
  std::vector<std::pair<int, std::optional<int>>> lines;
  lines.reserve(before.size());
  auto old = before.begin();
  auto now = after.begin();
  while (old != before.end() || now != after.end()) {
    if (now == after.end() || (old != before.end() && old->first < now->first)) {
      removed->push_back(Utf8(old->first));
      lines.emplace_back(old->second.line, std::nullopt);
      ++old;
    } else if (old == before.end() || now->first < old->first) {
      changed->push_back(NodeJson(now->second));
      ++now;
    } else {
      const std::optional<int> by = LinesMoved(old->second, now->second);
      if (!by && !(old->second == now->second)) changed->push_back(NodeJson(now->second));
      lines.emplace_back(old->second.line, by);
      ++old;
      ++now;
    }
  }
  std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t end = i + 1;
    if (lines[i].second)
      while (end < lines.size() && lines[end].second == lines[i].second) ++end;
    if (lines[i].second) moved->push_back({{"first", lines[i].first}, {"last", lines[end - 1].first}, {"by", *lines[i].second}});
    i = end;
  }
}

json DiagnosticJson(const story::Diagnostic& d, const StoryDocument* document) {
  json path;
  if (document != nullptr) {
    // The last section that begins on or before the line (sections are in
    // file order, so their lines ascend).
    const std::vector<DocumentSection>& sections = document->sections();
    const auto after = std::upper_bound(sections.begin(), sections.end(), d.line,
                                        [](int line, const DocumentSection& s) { return line < s.line; });
    if (after != sections.begin()) path = Utf8(std::prev(after)->name);
  }
  return {{"file", d.file}, {"line", d.line},   {"severity", story::SeverityName(d.severity)},
          {"code", d.code}, {"message", d.message}, {"path", path}};
}

}  // namespace studio
