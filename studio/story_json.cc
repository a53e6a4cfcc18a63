// Nodes and diagnostics in JSON.
#include "studio/story_json.h"

#include "tools/encoding.h"
#include "tools/game_names.h"
#include "tools/profile_view.h"
#include "tools/story.h"

namespace studio {
namespace {

using nlohmann::json;

std::string Utf8(std::string_view gbk) { return tools::ShowGbk(gbk); }

const char* KindName(const tools::StoryNode& node) {
  if (!node.reached) return "unreached";
  switch (node.kind) {
    case tools::NodeKind::kRoot:
      return "root";
    case tools::NodeKind::kWayOn:
      return "way_on";
    case tools::NodeKind::kDeadEnd:
      return "dead_end";
    case tools::NodeKind::kEnding:
      return "ending";
  }
  return "way_on";
}

const char* SeverityName(tools::Severity s) {
  return s == tools::Severity::kError ? "error" : s == tools::Severity::kWarning ? "warning" : "note";
}

}  // namespace

StoryNodes NodesOf(const StoryDocument& document) {
  const tools::Story story = tools::BuildStory(tools::ParseProfile(document.bytes()));
  // The sections a read meets whose names are paths, by node key.
  std::map<std::string, const DocumentSection*> sections;
  for (const DocumentSection& s : document.sections())
    if (!s.name.empty() && s.name[0] == tools::kRootSection[0] && document.Find(s.name) == &s)
      sections.emplace(tools::NodeKey(s.name), &s);
  StoryNodes nodes;
  for (const auto& [key, s] : sections) {
    StoryNode& node = nodes[s->name];
    node.path = s->name;
    const auto found = story.nodes.find(key);
    const bool root = key == tools::kRootSection;
    node.kind = root ? "root" : found != story.nodes.end() ? KindName(found->second) : "no_text";
    if (s->text) {
      node.text = s->text->value;
      node.text_line = s->text->line;
    }
    node.line = s->line;
    const auto parent = sections.find(tools::NodeKey(tools::ParentPath(s->name)));
    if (!root && parent != sections.end()) {
      node.parent = parent->second->name;
      nodes[node.parent].children.push_back(s->name);
    }
  }
  StoryNode& root = nodes[tools::kRootSection];
  root.path = tools::kRootSection;
  root.kind = "root";
  return nodes;
}

json NodeJson(const StoryNode& node) {
  json children = json::array();
  for (const std::string& c : node.children) children.push_back(Utf8(c));
  return {{"path", Utf8(node.path)}, {"text", Utf8(node.text)}, {"kind", node.kind},
          {"line", node.line},       {"text_line", node.text_line},
          {"parent", node.parent.empty() ? json() : json(Utf8(node.parent))},
          {"children", std::move(children)}};
}

void NodeChanges(const StoryNodes& before, const StoryNodes& after, json* changed, json* removed) {
  *changed = json::array();
  *removed = json::array();
  for (const auto& [path, node] : after) {
    const auto old = before.find(path);
    if (old == before.end() || !(old->second == node)) changed->push_back(NodeJson(node));
  }
  for (const auto& [path, node] : before)
    if (after.count(path) == 0) removed->push_back(Utf8(path));
}

json DiagnosticJson(const tools::Diagnostic& d, const StoryDocument* document) {
  json path;
  if (document != nullptr)
    for (const DocumentSection& s : document->sections())
      if (s.line <= d.line) path = Utf8(s.name);
  return {{"file", d.file}, {"line", d.line},   {"severity", SeverityName(d.severity)},
          {"code", d.code}, {"message", d.message}, {"path", path}};
}

}  // namespace studio
