// The odds of small stories, each worked out by hand and written here as
// exact fractions: which choices a random group takes, which node ends a
// run, and the figures of a whole game.
#include "story/outcomes.h"

#include <gtest/gtest.h>

#include <utility>

#include "store/game_names.h"

namespace story {
namespace {

using Nodes = std::vector<std::pair<std::string, std::string>>;  // path, 剧情

const char kHome[] = "home";

// The tree of a story whose root ends with `ending`, the nodes in file order.
Story Tree(const Nodes& nodes, const std::string& ending = kHome) {
  std::vector<StorySection> sections;
  for (const auto& [path, text] : nodes) sections.push_back({path, text, 0, 0});
  return BuildStory("start", ending, sections);
}

std::vector<std::pair<std::string, double>> Ends(const std::vector<EndOdds>& ends) {
  std::vector<std::pair<std::string, double>> out;
  for (const EndOdds& e : ends) out.emplace_back(e.path, e.probability);
  return out;
}

// Per run and per game at once; `seconds` < 0 for a game that never ends.
void ExpectFigures(const Outcomes& o, double win, double steps, double deaths_before, double steps_to_win,
                   double seconds) {
  EXPECT_TRUE(o.run_ends);
  EXPECT_DOUBLE_EQ(win, o.win_per_run);
  EXPECT_DOUBLE_EQ(1 - win, o.death_per_run);
  EXPECT_DOUBLE_EQ(steps, o.steps_per_run);
  if (seconds < 0) {
    EXPECT_FALSE(o.deaths_before_win);
    EXPECT_FALSE(o.steps_to_win);
    EXPECT_FALSE(o.seconds_to_win);
    return;
  }
  ASSERT_TRUE(o.deaths_before_win && o.steps_to_win && o.seconds_to_win);
  EXPECT_DOUBLE_EQ(deaths_before, *o.deaths_before_win);
  EXPECT_DOUBLE_EQ(steps_to_win, *o.steps_to_win);
  EXPECT_DOUBLE_EQ(seconds, *o.seconds_to_win);
}

// [1] -> 11 (way on) -> 111 (ending), or 12 (death): half the runs win
// after two steps, half die after one. A game: one death on average, 3
// steps; time: the winning run waits 2 s between its steps, each death
// costs 1 s, so 1 + 2 = 3 s.
TEST(Outcomes, OneEndingAtDepthTwoAndOneDeath) {
  const Story story = Tree({{"11", "a fork"}, {"111", kHome}, {"12", "a river"}});
  const Outcomes o = ComputeOutcomes(story);
  ExpectFigures(o, 1.0 / 2, 3.0 / 2, 1, 3, 3);
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"111", 0.5}}), Ends(o.endings));
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"12", 0.5}}), Ends(o.deaths));

  ASSERT_EQ(4u, o.nodes.size());
  const std::pair<const char*, std::pair<double, double>> nodes[] = {
      {"1", {1, 0.5}}, {"11", {0.5, 1}}, {"12", {0.5, 0}}, {"111", {0.5, 1}}};
  for (const auto& [path, figures] : nodes) {
    const NodeOdds* n = o.Find(path);
    ASSERT_NE(nullptr, n) << path;
    EXPECT_EQ(path, n->path);
    EXPECT_DOUBLE_EQ(figures.first, n->visit) << path;
    EXPECT_DOUBLE_EQ(figures.second, n->win) << path;
  }

  ASSERT_EQ(3u, o.choices.size());
  const ChoiceOdds& river = o.choices[1];
  EXPECT_EQ(std::make_tuple(std::string("1"), '2', std::string("12")), std::make_tuple(river.from, river.choice, river.to));
  EXPECT_DOUBLE_EQ(0.5, river.taken);
  EXPECT_DOUBLE_EQ(1, river.death);
  EXPECT_DOUBLE_EQ(0.5, river.taken_then_death);
  EXPECT_DOUBLE_EQ(0, o.choices[0].death);  // 11 always wins
  EXPECT_EQ(std::vector<std::size_t>{1}, o.deadliest);
}

// Endings only behind choices a random group never takes ("0", a letter, a
// two-byte character): no run wins, and no figure of a game pretends one
// does.
TEST(Outcomes, EndingNoRandomGroupReaches) {
  const Story story = Tree({{"11", "left"}, {"12", "right"}, {"121", "cliff"}, {"10", kHome}, {"1a", kHome},
                            {"1\xD7\xF3", kHome}});  // 左
  const Outcomes o = ComputeOutcomes(story);
  ExpectFigures(o, 0, 3.0 / 2, 0, 0, -1);
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"10", 0}, {"1a", 0}, {"1\xD7\xF3", 0}}), Ends(o.endings));
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"11", 0.5}, {"121", 0.5}}), Ends(o.deaths));
  EXPECT_EQ(3u, o.choices.size());  // 11 and 12 at the root, 121 below
  ASSERT_NE(nullptr, o.Find("1A"));  // by path, in any letter case
  EXPECT_DOUBLE_EQ(0, o.Find("1A")->visit);
  EXPECT_DOUBLE_EQ(1, o.Find("1A")->win);
}

// A node whose text is the ending ends the run, whatever comes after it;
// 12 offers three choices. Per run: 11 wins at once (1/2), 121 after two
// steps, 1231 after three (1/6 each), 122 dies after two (1/6).
// p = 5/6, steps = 1/2 + 1/2 + 3 * 1/6 + 1/6 = 5/3, deaths 1/5, steps to
// the win 2. Time: a death run takes 2 + 1 s, a winning run 0, 2 or 4 s:
// 1/5 * 3 + (1/6 * 2 + 1/6 * 4) / (5/6) = 3/5 + 6/5 = 9/5 s.
TEST(Outcomes, TextOfTheEndingEndsTheRunDespiteChildren) {
  const Story story = Tree({{"11", kHome}, {"111", "beyond"}, {"112", "further"}, {"12", "dark"}, {"121", kHome},
                            {"122", "a pit"}, {"123", "a hole"}, {"1231", kHome}});
  const Outcomes o = ComputeOutcomes(story);
  ExpectFigures(o, 5.0 / 6, 5.0 / 3, 1.0 / 5, 2, 9.0 / 5);
  EXPECT_EQ(nullptr, o.Find("111"));
  EXPECT_DOUBLE_EQ(1.0 / 6, o.Find("1231")->visit);
  EXPECT_DOUBLE_EQ(2.0 / 3, o.Find("12")->win);
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"122", 1.0 / 6}}), Ends(o.deaths));
}

// Only [...1] is a way on: a node with a choice 2 and no choice 1 is a
// death when reached, and its choice 2 is never met.
TEST(Outcomes, ChoiceTwoWithoutChoiceOneIsADeath) {
  const Story story = Tree({{"11", "a door"}, {"112", kHome}, {"12", kHome}});
  const Outcomes o = ComputeOutcomes(story);
  ExpectFigures(o, 1.0 / 2, 1, 1, 2, 1);
  EXPECT_EQ((std::vector<std::pair<std::string, double>>{{"11", 0.5}}), Ends(o.deaths));
  EXPECT_EQ(nullptr, o.Find("112"));
}

// A root without a choice 1-9 keeps the group on [1]: no run ends.
TEST(Outcomes, RootWithoutChoices) {
  const Outcomes o = ComputeOutcomes(Tree({{"10", kHome}}));
  EXPECT_FALSE(o.run_ends);
  EXPECT_EQ(0, o.win_per_run);
  EXPECT_EQ(0, o.death_per_run);
  EXPECT_EQ(0, o.steps_per_run);
  EXPECT_FALSE(o.deaths_before_win || o.steps_to_win || o.seconds_to_win);
  EXPECT_TRUE(o.choices.empty() && o.deadliest.empty());
  EXPECT_DOUBLE_EQ(1, o.Find("1")->visit);
  EXPECT_DOUBLE_EQ(0, o.Find("1")->win);
}

// Values as a read returns them, cut at 10239 bytes: a text that differs
// from the ending only after that is the ending.
TEST(Outcomes, EndingComparedAsReadCutsIt) {
  const std::string same(10239, 'x');
  const std::string file = std::string("[1]\r\n") + store::kStartKey + "=start\r\n" + store::kEndingKey + "=" + same +
                           "A\r\n[11]\r\n" + store::kTextKey + "=" + same + "B\r\n[12]\r\n" + store::kTextKey +
                           "=a river\r\n";
  const Outcomes o = ComputeOutcomes(BuildStory(ParseProfile(file)));
  ExpectFigures(o, 1.0 / 2, 1, 1, 2, 1);
}

// Ranked by the chance per run of taking the choice and then dying; five at
// most, ties in the order of the choices (nearer the root first).
//   11 death, 12 -> {121 death, 122 ending}, 13 ending, 14 -> {141 death},
//   15 -> {151 -> 1511 death, 152 ending, 153 ending}, 16 death.
// Per run: 11, 14, 141, 16: 1/6; 12, 121: 1/12; 15, 151, 1511: 1/18.
// p = (1/2 + 1 + 2/3) / 6 = 13/36.
TEST(Outcomes, DeadliestChoices) {
  const Story story = Tree({{"11", "d"}, {"12", "w"}, {"121", "d"}, {"122", kHome}, {"13", kHome}, {"14", "w"},
                            {"141", "d"}, {"15", "w"}, {"151", "w"}, {"1511", "d"}, {"152", kHome}, {"153", kHome},
                            {"16", "d"}});
  const Outcomes o = ComputeOutcomes(story);
  EXPECT_DOUBLE_EQ(13.0 / 36, o.win_per_run);
  std::vector<std::string> deadliest;
  for (std::size_t k : o.deadliest) deadliest.push_back(o.choices[k].from + ">" + o.choices[k].to);
  EXPECT_EQ((std::vector<std::string>{"1>11", "1>14", "1>16", "14>141", "1>12"}), deadliest);
  EXPECT_DOUBLE_EQ(1.0 / 12, o.choices[o.deadliest[4]].taken_then_death);
  EXPECT_DOUBLE_EQ(0.5, o.choices[o.deadliest[4]].death);
}

// A path of thousands of characters: walked without recursion, exactly.
// [1] -> 12 (death) or the chain 11, 111, ... of one choice each, whose
// last node, 5000 choices from the root, is the ending.
TEST(Outcomes, LongPath) {
  constexpr int kDepth = 5000;
  Nodes nodes = {{"12", "a river"}};
  std::string path = "1";
  for (int depth = 1; depth <= kDepth; ++depth) {
    path += '1';
    nodes.emplace_back(path, depth == kDepth ? kHome : "on");
  }
  const Outcomes o = ComputeOutcomes(Tree(nodes));
  // Steps per run: 1/2 * 1 + 1/2 * 5000; a game: 1 death, 5001 steps, and
  // 1 s for the death plus 2 * 4999 s between the winning run's steps:
  // 9999 s.
  ExpectFigures(o, 1.0 / 2, 2500.5, 1, 5001, 9999);
  EXPECT_DOUBLE_EQ(0.5, o.Find(path)->visit);
}

}  // namespace
}  // namespace story
