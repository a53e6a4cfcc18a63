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

NodeMap StoryNodes(const StoryDocument& document) {
  const tools::Story story = tools::BuildStory(tools::ParseProfile(document.bytes()));
  // The sections a read meets whose names are paths, by node key.
  std::map<std::string, const DocumentSection*> sections;
  for (const DocumentSection& s : document.sections())
    if (!s.name.empty() && s.name[0] == tools::kRootSection[0] && document.Find(s.name) == &s)
      sections.emplace(tools::NodeKey(s.name), &s);
  std::map<std::string, std::vector<std::string>> children;
  for (const auto& [key, s] : sections) {
    const std::string parent = tools::NodeKey(tools::ParentPath(s->name));
    if (key != tools::kRootSection && sections.count(parent) != 0) children[parent].push_back(Utf8(s->name));
  }
  NodeMap nodes;
  for (const auto& [key, s] : sections) {
    const auto found = story.nodes.find(key);
    const bool root = key == tools::kRootSection;
    const std::string parent = tools::ParentPath(s->name);
    json node = {{"path", Utf8(s->name)},
                 {"text", s->text ? Utf8(s->text->value) : ""},
                 {"kind", root ? "root" : found != story.nodes.end() ? KindName(found->second) : "no_text"},
                 {"line", s->line},
                 {"text_line", s->text ? s->text->line : 0},
                 {"parent", !root && sections.count(tools::NodeKey(parent)) != 0 ? json(Utf8(parent)) : json()},
                 {"children", children[key]}};
    nodes.emplace(node["path"].get<std::string>(), std::move(node));
  }
  if (sections.count(tools::kRootSection) == 0)
    nodes.emplace(tools::kRootSection, json{{"path", tools::kRootSection}, {"text", ""}, {"kind", "root"}, {"line", 0},
                                            {"text_line", 0}, {"parent", nullptr}, {"children", json::array()}});
  return nodes;
}

void NodeChanges(const NodeMap& before, const NodeMap& after, json* changed, json* removed) {
  *changed = json::array();
  *removed = json::array();
  for (const auto& [path, node] : after) {
    const auto old = before.find(path);
    if (old == before.end() || old->second != node) changed->push_back(node);
  }
  for (const auto& [path, node] : before)
    if (after.count(path) == 0) removed->push_back(path);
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
