// Routes on small hand-built stories: the walk takes each choice as the step
// plugin does (appended to the path, letters in any case, stripped of
// blanks, several characters at once), ends the run at an ending or a death
// and says why a route no longer reaches its end; the routes file is read
// with every problem on its line and changed without losing the operator's
// comments.
#include "story/routes.h"

#include <gtest/gtest.h>

#include "tests/support/bytes.h"

namespace story {
namespace {

using test_support::Gbk;

// [1] -> 11 (a fork) -> 111 home (ending) | 112 pit (death) | 11a by a letter
// -> 11a1 home; 12 river -> 121 -> 1211 bank (death); 13 has no text.
Story Forest() {
  const std::vector<StorySection> sections = {
      {"11", "fork", 0, 0},     {"111", "home", 0, 0}, {"112", "pit", 0, 0},  {"11a", "letters", 0, 0},
      {"11a1", "home", 0, 0},   {"12", "river", 0, 0}, {"121", "boat", 0, 0}, {"1211", "bank", 0, 0},
      {"13", "", 0, 0}};
  return BuildStory("start", "home", sections);
}

Route R(std::string from, std::vector<std::string> choices, RouteEnd end = RouteEnd::kStanding) {
  Route r;
  r.name = "r";
  r.from = std::move(from);
  r.choices = std::move(choices);
  r.end = end;
  return r;
}

TEST(Routes, WalksAsTheStepPluginMovesAGroup) {
  const Story story = Forest();
  struct Case {
    Route route;
    RouteEnd end;
    std::string at;
    std::size_t steps;
  };
  const Case cases[] = {
      {R("1", {"1", "1"}), RouteEnd::kEnding, "111", 2},
      {R("1", {"1", "2"}), RouteEnd::kDeath, "112", 2},
      {R("1", {"1"}), RouteEnd::kStanding, "11", 1},
      {R("1", {}), RouteEnd::kStanding, "1", 0},
      // A letter is a choice too, in either case, as the profile read finds
      // the section; the path keeps it as it was sent.
      {R("1", {"1", "A", "1"}), RouteEnd::kEnding, "11A1", 3},
      // Several characters at once go to the node they spell, past [11].
      {R("1", {"12"}), RouteEnd::kDeath, "112", 1},
      // The plugin strips spaces and the two-character "\n" from a choice.
      {R("1", {"\\n1", " 2"}), RouteEnd::kDeath, "112", 2},
      // From a node; [121] leads on because [1211] exists.
      {R("12", {"1", "1"}), RouteEnd::kDeath, "1211", 2},
      // Refused: [13] has no text; the group stays on [1].
      {R("1", {"3", "1"}), RouteEnd::kStanding, "1", 1},
      // The run ends at the pit: the last choice is never walked.
      {R("1", {"1", "2", "1"}), RouteEnd::kDeath, "112", 2},
  };
  for (const Case& c : cases) {
    const RouteWalk walk = WalkRoute(story, c.route);
    SCOPED_TRACE(RoutePath(c.route));
    EXPECT_TRUE(walk.start);
    EXPECT_EQ(c.end, walk.end);
    EXPECT_EQ(c.at, walk.at);
    EXPECT_EQ(c.steps, walk.steps.size());
  }
}

TEST(Routes, SaysWhyARouteNoLongerReachesItsEnd) {
  const Story story = Forest();
  const auto problem = [&](const Route& route) {
    const std::optional<Diagnostic> d = RouteProblem("a.routes", route, WalkRoute(story, route), Language::kEnglish);
    return d ? d->code + " " + d->message : std::string("reaches");
  };
  EXPECT_EQ("reaches", problem(R("1", {"1", "1"}, RouteEnd::kEnding)));
  EXPECT_EQ("reaches", problem(R("1", {"1"}, RouteEnd::kStanding)));
  EXPECT_EQ("E301 the route “r” no longer ends as it says: it should end at the ending [112], but now ends dead at "
            "[112]",
            problem(R("1", {"1", "2"}, RouteEnd::kEnding)));
  EXPECT_EQ("E301 the route “r” is blocked: step 2 chooses 3 at [11], and the story has no node [113] with a text "
            "(the plugin answers that the choice leads nowhere)",
            problem(R("1", {"1", "3"}, RouteEnd::kDeath)));
  EXPECT_EQ("E301 the route “r” is cut short: its run ends dead at [112] at step 2, so the choices after it are never "
            "taken",
            problem(R("1", {"1", "2", "1"}, RouteEnd::kDeath)));
  EXPECT_EQ("E301 the route “r” starts at [13], which is no node of the story with a text",
            problem(R("13", {"1"}, RouteEnd::kDeath)));
}

// One file with a problem of each kind, each on its own line; the routes
// that can be read are read.
TEST(RoutesFile, ReadsEveryRouteAndSaysWhatItCannotRead) {
  const std::string bytes = Gbk(
      u8"; 注释\r\n"                           // 1
      u8"孤零零的一行\r\n"                      // 2
      u8"[通关]\r\n选择=1 1\r\n结果=结局 111\r\n"  // 3-5
      u8"[从河边]\r\n从=12\r\n选择=1   1\r\n结果=死亡\r\n备注=船\r\n"  // 6-10
      u8"[通关]\r\n选择=2\r\n结果=停在\r\n"      // 11-13
      u8"[不知道]\r\n选择=1\r\n结果=飞走\r\n"    // 14-16
      u8"[对不上]\r\n选择=1\r\n结果=停在 12\r\n"  // 17-19
      u8"[没结果]\r\n选择=1\r\n"                 // 20-21
      u8"[重复键]\r\n选择=1\r\n选择=2\r\n结果=停在\r\n");  // 22-25
  const RoutesFile file = ReadRoutes("a.routes", bytes, Language::kChinese);
  std::vector<std::string> problems;
  for (const Diagnostic& d : file.problems) problems.push_back(std::to_string(d.line) + " " + d.code);
  EXPECT_EQ((std::vector<std::string>{"2 W304", "10 W304", "11 W304", "16 E303", "19 E303", "20 E303", "24 W304"}),
            problems);
  ASSERT_EQ(3u, file.routes.size());
  EXPECT_EQ(Gbk(u8"通关"), file.routes[0].name);
  EXPECT_EQ(3, file.routes[0].line);
  EXPECT_EQ("1", file.routes[0].from);
  EXPECT_EQ((std::vector<std::string>{"1", "1"}), file.routes[0].choices);
  EXPECT_EQ(RouteEnd::kEnding, file.routes[0].end);
  EXPECT_EQ("12", file.routes[1].from);
  EXPECT_EQ((std::vector<std::string>{"1", "1"}), file.routes[1].choices);
  EXPECT_EQ(RouteEnd::kDeath, file.routes[1].end);
  EXPECT_EQ((std::vector<std::string>{"1"}), file.routes[2].choices);  // the first of a repeated key
}

TEST(RoutesFile, ATextInAnotherEncodingIsRefusedWhole) {
  const std::string utf8 = u8"[通关]\r\n选择=1 1\r\n结果=结局\r\n";
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, Gbk(u8"[通关]\r\n选择=1\r\n") + "\x80\r\n"}) {
    const RoutesFile file = ReadRoutes("a.routes", bytes, Language::kChinese);
    EXPECT_TRUE(file.routes.empty());
    ASSERT_EQ(1u, file.problems.size());
    EXPECT_EQ("E302", file.problems[0].code);
  }
}

TEST(RoutesFile, ChangesKeepTheCommentsAndRefuseWhatWouldNotReadBack) {
  Route first = R("1", {"1", "1"}, RouteEnd::kEnding);
  first.name = Gbk(u8"通关");
  std::optional<std::string> bytes = PutRoute("", first);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(0u, bytes->find(';'));  // a new file says what it is
  *bytes += Gbk(u8"; 我自己的注释\r\n");
  Route second = R("12", {"1", "1"}, RouteEnd::kDeath);
  second.name = Gbk(u8"翻船");
  bytes = PutRoute(*bytes, second);
  ASSERT_TRUE(bytes);
  // Set anew: carried to other choices and back to the root.
  first.choices = {"2"};
  first.end = RouteEnd::kDeath;
  second.from = "1";
  bytes = PutRoute(*bytes, first);
  ASSERT_TRUE(bytes);
  bytes = PutRoute(*bytes, second);
  ASSERT_TRUE(bytes);
  EXPECT_NE(std::string::npos, bytes->find(Gbk(u8"; 我自己的注释")));
  EXPECT_NE(std::string::npos, bytes->find(Gbk(u8"结果=死亡 12\r\n")));
  RoutesFile file = ReadRoutes("a.routes", *bytes, Language::kChinese);
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(2u, file.routes.size());
  EXPECT_EQ((std::vector<std::string>{"2"}), file.routes[0].choices);
  EXPECT_EQ("1", file.routes[1].from);

  bytes = RemoveRoute(*bytes, first.name);
  ASSERT_TRUE(bytes);
  file = ReadRoutes("a.routes", *bytes, Language::kChinese);
  ASSERT_EQ(1u, file.routes.size());
  EXPECT_EQ(second.name, file.routes[0].name);
  EXPECT_FALSE(RemoveRoute(*bytes, first.name));

  Route bad = R("1", {"1"});
  for (const std::string& name : {std::string("a\r\nb"), std::string(""), std::string(" a")}) {
    bad.name = name;
    EXPECT_FALSE(PutRoute(*bytes, bad)) << name;
  }
  bad.name = "tab";
  bad.choices = {"a\tb"};  // the plugin keeps a tab; the file would split the choice there
  EXPECT_FALSE(PutRoute(*bytes, bad));
}

}  // namespace
}  // namespace story
