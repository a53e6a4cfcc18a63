// The story as the page sees it: every node with its text and the counts of
// it, its kind (as the step plugin walks the tree, or a section without
// text), its lines and its place in the tree, and the difference between two
// states, in JSON (UTF-8).
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "studio/story_document.h"
#include "story/check.h"
#include "story/story.h"

namespace studio {

// One node, GBK.
struct StoryNode {
  std::string path, text, parent;  // parent: empty for the root and sections outside the tree
  const char* kind = "";           // root, way_on, dead_end, ending, unreached, no_text
  int line = 0, text_line = 0;
  std::vector<std::string> children;  // in choice order
  std::vector<std::string> gaps;      // the free choices close_gap fills (Gaps), as paths

  bool SameApartFromLines(const StoryNode& o) const {
    return path == o.path && text == o.text && parent == o.parent && std::string_view(kind) == o.kind &&
           children == o.children && gaps == o.gaps;
  }
  bool operator==(const StoryNode& o) const {
    return SameApartFromLines(o) && line == o.line && text_line == o.text_line;
  }
};

// By path as the file spells it.
using StoryNodes = std::map<std::string, StoryNode>;

// The tree as the step plugin walks it, from the document's own parse.
story::Story TreeOf(const StoryDocument& document);

// Every section whose name is a path (it begins with the root "1"), and the
// root in any case.
StoryNodes NodesOf(const StoryDocument& document);

// After a new text of the node at `path` in `document`, when that is all
// that changes (the node had a text and keeps one, and neither is the ending
// text, so no node's kind changes): that node in `nodes` updated in place,
// and true. False, and `nodes` as it was, when more may have changed.
bool UpdateText(StoryNodes* nodes, const StoryDocument& document, std::string_view path);

// The node with the counts of its text (CountsJson).
nlohmann::json NodeJson(const StoryNode& node);

// The counts of a text (GBK) as the page shows them:
// {"characters", "zi", "bytes"} (story/text_counts.h).
nlohmann::json CountsJson(std::string_view gbk);

// The nodes of `after` that are new or differ from `before`, the paths of
// `before` that are gone, and the nodes that only moved in the file (a
// section added or removed above them), as runs in file order: every node of
// `before` whose header line is from `first` to `last` moved `by` lines.
// A story of thousands of nodes thus answers an added choice in a few lines.
void NodeChanges(const StoryNodes& before, const StoryNodes& after, nlohmann::json* changed, nlohmann::json* removed,
                 nlohmann::json* moved);

// A diagnostic of the checker, with the path of the node it is about when
// its line lies in one of the document's sections (`document` may be null).
nlohmann::json DiagnosticJson(const story::Diagnostic& d, const StoryDocument* document);

}  // namespace studio
