// The story tree in DOT.
#include "story/map.h"

#include "term/encoding.h"

namespace story {
namespace {

// How many characters of a node's text its label shows after the path; the bundled example's label
// for 12211 shows twelve characters and then an ellipsis.
constexpr std::size_t kLabelCharacters = 12;
// A section without 剧情: no group stands on it, and a choice of it gets
// the reply that the choice leads nowhere.
constexpr char kNoTextLook[] = "shape=box, style=\"dashed,filled\", fillcolor=mistyrose, color=red3, fontcolor=red3";

// The class written into the DOT class attribute, which SVG output carries, and the DOT attributes
// that draw that kind.
struct Look {
  const char* kind;
  const char* attributes;
};

// Being unreached is tested before the kind, so an unreached node of any kind, even an ending, is
// drawn grey and dashed under the class "unreached"; a kind outside the four cases falls through
// to "way_on" with no style attributes.
Look LookOf(const StoryNode& node) {
  if (!node.reached) return {"unreached", "shape=box, style=dashed, color=gray50, fontcolor=gray40"};
  switch (node.kind) {
    case NodeKind::kRoot:
      return {"root", "shape=house, style=filled, fillcolor=lightblue"};
    case NodeKind::kWayOn:
      return {"way_on", "shape=box, style=\"rounded,filled\", fillcolor=lightyellow"};
    case NodeKind::kDeadEnd:
      return {"dead_end", "shape=octagon, style=filled, fillcolor=salmon"};
    case NodeKind::kEnding:
      return {"ending", "shape=doubleoctagon, style=filled, fillcolor=palegreen"};
  }
  return {"way_on", ""};
}

// Escapes only double quotes and backslashes, enough for text inside a DOT quoted string; every
// other byte, UTF-8 included, passes through, so a"b becomes a\"b.
std::string Escape(std::string_view utf8) {
  std::string out;
  for (char c : utf8) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string Quote(std::string_view utf8) { return "\"" + Escape(utf8) + "\""; }

// The node one choice before `node`, with text or without, or null.
const StoryNode* Parent(const Story& story, const StoryNode& node) {
  // Looks in the sections with text first and then in the textless ones, so a child of a section
  // without 剧情 hangs on that section's box instead of losing its edge.
  const std::string parent = NodeKey(ParentPath(node.path));
  const auto with_text = story.nodes.find(parent);
  if (with_text != story.nodes.end()) return &with_text->second;
  const auto without = story.textless.find(parent);
  return without != story.textless.end() ? &without->second : nullptr;
}

// The edge into `node` from its parent, labelled with the last choice of its path and dashed when
// `node` is unreached; a node without a parent, the root, gets no edge.
void AddEdge(const Story& story, const StoryNode& node, std::string* out) {
  const StoryNode* parent = Parent(story, node);
  if (parent == nullptr) return;
  // An empty choice list gives an empty label instead of calling back() on an empty vector.
  const std::vector<std::string> choices = Choices(node.path);
  *out += "  " + Quote(term::ShowGbk(parent->path)) + " -> " + Quote(term::ShowGbk(node.path)) + " [label=" +
          Quote(choices.empty() ? std::string() : term::ShowGbk(choices.back())) + (node.reached ? "" : ", style=dashed") +
          "];\n";
}

}  // namespace

std::string StoryMapDot(const Story& story) {
  std::string out = "digraph story {\n  node [fontname=\"sans-serif\"];\n  edge [fontname=\"sans-serif\"];\n";
  for (const auto& [key, node] : story.nodes) {
    const Look look = LookOf(node);
    // A root without text of its own shows the story's start text instead.
    const std::string text = node.kind == NodeKind::kRoot && node.text.empty() ? story.start : node.text;
    // The node id is the quoted path; the label's "\\n" is appended after Escape, so DOT reads it
    // as a line break and not as an escaped backslash.
    out += "  " + Quote(term::ShowGbk(node.path)) + " [class=\"" + look.kind + "\", " + look.attributes +
           ", label=\"" + Escape(term::ShowGbk(node.path)) + "\\n" + Escape(term::ShowGbkOpening(text, kLabelCharacters)) + "\"];\n";
  }
  // Sections without text all get the same red dashed look and the fixed label, whether or not a
  // group reaches them.
  for (const auto& [key, node] : story.textless)
    out += "  " + Quote(term::ShowGbk(node.path)) + " [class=\"no_text\", " + kNoTextLook + ", label=\"" +
           Escape(term::ShowGbk(node.path)) + u8"\\n（没有剧情）\"];\n";
  // A reached root is skipped, while an unreached root is still passed to AddEdge.
  for (const auto& [key, node] : story.nodes)
    if (node.kind != NodeKind::kRoot || !node.reached) AddEdge(story, node, &out);
  // A textless section's edge is dashed when it is unreached, as in the test where "1" -> "12" is
  // dashed.
  for (const auto& [key, node] : story.textless) AddEdge(story, node, &out);
  return out + "}\n";
}

}  // namespace story
