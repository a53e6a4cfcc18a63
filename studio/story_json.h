// The story as the page sees it: every node with its text, its kind (as the
// step plugin walks the tree, or a section without text), its lines and its
// place in the tree, in JSON (UTF-8), and the difference between two states.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "studio/story_document.h"
#include "tools/check.h"

namespace studio {

// Node JSON by path (the path as the file spells it, UTF-8).
using NodeMap = std::map<std::string, nlohmann::json>;

// Every section whose name is a path (it begins with the root "1"), and the
// root in any case.
NodeMap StoryNodes(const StoryDocument& document);

// The nodes of `after` that are new or differ from `before`, and the paths
// of `before` that are gone.
void NodeChanges(const NodeMap& before, const NodeMap& after, nlohmann::json* changed, nlohmann::json* removed);

// A diagnostic of the checker, with the path of the node it is about when
// its line lies in one of the document's sections (`document` may be null).
nlohmann::json DiagnosticJson(const tools::Diagnostic& d, const StoryDocument* document);

}  // namespace studio
