// The map of the bundled example: its node and edge counts, the kinds of
// its nodes, and a label; sections no group reaches are drawn dashed.
#include "story/map.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "story/check.h"

namespace story {
namespace {

// Counts every occurrence, overlaps included, since each search restarts one byte after the last
// hit; the count comes back as a string, so a failed EXPECT_EQ prints both sides as text.
std::string Count(const std::string& dot, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = dot.find(what); at != std::string::npos; at = dot.find(what, at + 1)) ++n;
  return std::to_string(n);
}

// Reads the file as raw bytes, leaving CRLF and GBK untouched, and relies on CheckStory filling
// `story`, which is dereferenced without a check.
Story StoryOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::optional<Story> story;
  CheckStory(path, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), Language::kChinese,
             &story);
  return *story;
}

TEST(StoryMap, BundledExample) {
  // Each pattern joins the class to the start of its look, so a count matches only that kind drawn
  // in that shape.
  const std::string dot = StoryMapDot(StoryOf(std::string(EXAMPLES) + "/config/Veldrin/\xE8\xBF\xB7\xE9\x9B\xBE\xE6\xA3\xAE\xE6\x9E\x97.ini"));  // 迷雾森林.ini
  EXPECT_EQ("1", Count(dot, "class=\"root\", shape=house"));
  EXPECT_EQ("13", Count(dot, "class=\"way_on\", shape=box"));
  EXPECT_EQ("7", Count(dot, "class=\"dead_end\", shape=octagon"));
  EXPECT_EQ("3", Count(dot, "class=\"ending\", shape=doubleoctagon"));
  EXPECT_EQ("0", Count(dot, "class=\"unreached\""));
  // The example has 1 + 13 + 7 + 3 = 24 nodes and no textless section; every node but the root
  // gets one edge, so 24 - 1 = 23.
  EXPECT_EQ("23", Count(dot, " -> "));
  EXPECT_NE(std::string::npos, dot.find(u8"\"1221\" -> \"12211\" [label=\"1\"];"));
  // The label holds the path, DOT's "\\n" escape, and then the opening of the text.
  EXPECT_NE(std::string::npos, dot.find(u8"label=\"12211\\n你终于走出了迷雾，山脚下…\"")) << dot;
}

TEST(StoryMap, SectionsNoGroupReachesAreDashed) {
  const std::string dot = StoryMapDot(StoryOf(std::string(CHECK_FIXTURES) + "/after_dead_end.ini"));
  EXPECT_EQ("1", Count(dot, "class=\"unreached\""));
  // The edge into the unreached section is dashed as well, and its label is its last choice, "2".
  EXPECT_NE(std::string::npos, dot.find("\"12\" -> \"122\" [label=\"2\", style=dashed];")) << dot;
  EXPECT_EQ("1", Count(dot, "class=\"dead_end\""));
}

// A section without 剧情 is drawn as such, and its children hang on it.
TEST(StoryMap, SectionsWithoutTextAreDrawnAndHoldTheirChildren) {
  const std::string dot = StoryMapDot(StoryOf(std::string(CHECK_FIXTURES) + "/textless_parent.ini"));
  EXPECT_NE(std::string::npos, dot.find(u8"\"12\" [class=\"no_text\", ") ) << dot;
  EXPECT_NE(std::string::npos, dot.find(u8"label=\"12\\n（没有剧情）\"];")) << dot;
  // Section 12 has no text and nobody reaches it, so the edge into it and the edge out of it to
  // 121 are both dashed.
  EXPECT_NE(std::string::npos, dot.find("\"1\" -> \"12\" [label=\"2\", style=dashed];")) << dot;
  EXPECT_NE(std::string::npos, dot.find("\"12\" -> \"121\" [label=\"1\", style=dashed];")) << dot;
  // Two edges hang on 12 and one on 121's ancestors, three in all, so no child of the textless
  // section is dropped.
  EXPECT_EQ("3", Count(dot, " -> "));
}

}  // namespace
}  // namespace story
