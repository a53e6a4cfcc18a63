// The story map: the tree as a Graphviz DOT graph.
#pragma once

#include <string>

#include "story/story.h"

namespace story {

// One DOT node per node of the story, labelled with its path and the first
// characters of its text, and one edge per choice, labelled with the choice.
// The kinds differ in shape and colour and carry a class for SVG: "root",
// "way_on", "dead_end", "ending", "unreached" (dashed, for sections no
// group can reach; their edges are dashed too) and "no_text" (dashed red,
// labelled as such, for sections without 剧情, so that their children hang
// on them). UTF-8.
std::string StoryMapDot(const Story& story);

}  // namespace story
