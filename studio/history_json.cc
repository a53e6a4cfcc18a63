// Versions and comparisons in JSON.
#include "studio/history_json.h"

#include "term/encoding.h"

namespace studio {
namespace {

using nlohmann::json;

// GBK turned into UTF-8, as every string field of these answers is.
std::string Utf8(std::string_view gbk) { return term::ShowGbk(gbk); }

json Pieces(const std::vector<TextPiece>& pieces) {
  json out = json::array();
  // Each piece becomes a two-element array with its kind character as a one-letter string: kind
  // '+' and text "x" give ["+", "x"].
  for (const TextPiece& p : pieces) out.push_back({std::string(1, static_cast<char>(p.kind)), Utf8(p.text)});
  return out;
}

json Nodes(const std::vector<StoryComparison::Node>& nodes) {
  json out = json::array();
  for (const StoryComparison::Node& n : nodes) out.push_back({{"path", Utf8(n.path)}, {"text", Utf8(n.text)}});
  return out;
}

}  // namespace

json VersionJson(const StoryVersion& v) {
  return {{"id", v.id},
          {"kind", v.kind},
          {"name", v.name.empty() && std::string_view(v.kind) != "snapshot" ? json() : json(Utf8(v.name))},
          {"made_at", v.made_at.empty() ? json() : json(v.made_at)},
          {"size", v.size}};
}

json ComparisonJson(const StoryComparison& c) {
  json moved = json::array(), changed = json::array();
  for (const StoryComparison::Move& m : c.moved)
    moved.push_back({{"a", Utf8(m.a)}, {"b", Utf8(m.b)}, {"nodes", m.nodes}, {"text", Utf8(m.text)}});
  for (const StoryComparison::Change& x : c.changed)
    changed.push_back({{"a", Utf8(x.a)}, {"b", Utf8(x.b)}, {"text", Pieces(x.text)}});
  return {{"same", c.same()},
          {"added", Nodes(c.added)},
          {"removed", Nodes(c.removed)},
          {"moved", moved},
          {"changed", changed},
          {"start", c.start ? Pieces(*c.start) : json()},
          {"ending", c.ending ? Pieces(*c.ending) : json()}};
}

}  // namespace studio
