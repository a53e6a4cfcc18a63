// The start handler against a temporary run directory: every reply, what is
// written and in which order, and that refusals leave the files alone.
#include "start/start_handler.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_texts.h"
#include "tests/support/bytes.h"
#include "tests/support/game_files.h"
#include "tests/support/hex.h"
#include "tests/support/run_directory_fixture.h"

namespace start {
namespace {

// Story names and node texts as byte strings, joined by literal concatenation with ADMIN_SECTION,
// STORY_KEY and the other key macros.
#define FOREST "\xC9\xAD\xC1\xD6"                                          // 森林
#define CHAPTER "\xB5\xDA\xD2\xBB\xD5\xC2"                                 // 第一章
#define NO_START "\xCE\xDE\xBF\xAA\xCA\xBC"                                // 无开始
#define FOREST_START "\xC9\xAD\xC1\xD6\xB5\xC4\xC8\xEB\xBF\xDA"            // 森林的入口
#define CHAPTER_START "\xB5\xDA\xD2\xBB\xD5\xC2\xB5\xC4\xBF\xAA\xCD\xB7"   // 第一章的开头
#define OUTSIDE "\xB8\xF9\xC4\xBF\xC2\xBC\xCD\xE2"                         // 根目录外
// A time stamp placed in group 900's section, used to show that a restart leaves the time key
// untouched.
#define STAMP "2024\xC4\xEA" "6\xD4\xC2" "1\xC8\xD5" "9\xCA\xB1" "5\xB7\xD6" "7\xC3\xEB"  // 2024年6月1日9时5分7秒

using game_texts::kNoPermission;
using game_texts::kNotAdministrator;
using game_texts::kNotInGroup;

using test_support::Hex;

class StartHandlerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Group 100 has two administrators, 200 an empty list and 300 one administrator; 400 has no
    // entry at all. Section 900 holds a game in progress at node 12 with a stamp.
    files_.WriteMainConfig("[" ADMIN_SECTION "]\n100=111|222\n200=\n300=333\n[900]\n" STORY_KEY "=" FOREST "\n"
                           PROGRESS_KEY "=12\n" TIME_KEY "=" STAMP "\n");
    // FOREST has a start text at its root; NO_START has a start text only in section 12, so its
    // root reads as not configured.
    files_.WriteStory(FOREST, "[1]\n\xBF\xAA\xCA\xBC=" FOREST_START "\n");  // 开始=
    files_.WriteStory(FOREST "\\" CHAPTER, "[1]\n\xBF\xAA\xCA\xBC=" CHAPTER_START "\n");
    files_.WriteStory(NO_START, "[1]\n\xBD\xE1\xCA\xF8=x\n[12]\n\xBF\xAA\xCA\xBC=x\n");  // 结束=, 开始 only below
    // An empty story name gives a file name made of the extension alone, which the accepted cases
    // expect to be read.
    files_.WriteStory("", "[1]\n\xBF\xAA\xCA\xBC=dot\n");
    // A story file one level above the root, which no story name may reach.
    files_.WriteFile("config\\" OUTSIDE ".ini", "[1]\n\xBF\xAA\xCA\xBC=" OUTSIDE "\n");
  }

  // Passes owned copies of the texts to the handler. The test fails, showing the message in hex,
  // when no result comes back, and the reply is returned as a plain string.
  std::string Start(const std::string& message, const std::string& type, const std::string& group,
                    const std::string& sender) {
    text::Text m(message.c_str()), t(type.c_str()), g(group.c_str()), s(sender.c_str());
    const frame::Result r = StartHandler(m, t, g, s);
    EXPECT_TRUE(r.has_value()) << "missing text for " << Hex(message);
    return r ? test_support::Own(*r) : std::string();
  }

  test_support::RunDirectoryFixture files_;
};

struct Refusal {
  const char* what;
  const char* message;
  const char* type;
  const char* group;
  const char* sender;
  const char* reply;
};

TEST_F(StartHandlerTest, RefusalsReplyAndLeaveTheFilesAlone) {
  // "2 " is refused because the type is compared unstripped. The path cases show that the reply
  // echoes the name verbatim and that the OUTSIDE file, whose start text would otherwise be
  // returned, is never read.
  const Refusal refusals[] = {
      {"private chat", FOREST, "1", "100", "111", kNotInGroup},
      {"empty type", FOREST, "", "100", "111", kNotInGroup},
      {"type with a blank", FOREST, "2 ", "100", "111", kNotInGroup},
      {"no story file", "x", "2", "100", "111", YOUR_GAME "x" NOT_CONFIGURED},
      {"no start text", NO_START, "2", "100", "111", YOUR_GAME NO_START NOT_CONFIGURED},
      {"name checked before rights", NO_START, "2", "400", "111", YOUR_GAME NO_START NOT_CONFIGURED},
      {"stripped name in the reply", " x\r\n", "2", "100", "111", YOUR_GAME "x" NOT_CONFIGURED},
      {"no administrator list", FOREST, "2", "400", "111", kNoPermission},
      {"empty administrator list", FOREST, "2", "200", "111", kNoPermission},
      {"not an administrator", FOREST, "2", "100", "333", kNotAdministrator},
      {"administrator of another group", FOREST, "2", "100", "3331", kNotAdministrator},
      {"member compared whole", FOREST, "2", "100", "11", kNotAdministrator},
      {"empty sender", FOREST, "2", "100", "", kNotAdministrator},
      // Names that leave the configuration root or name a device read nothing.
      {"parent directory", "..\\" OUTSIDE, "2", "100", "111", YOUR_GAME "..\\" OUTSIDE NOT_CONFIGURED},
      {"parent with slash", "../" OUTSIDE, "2", "100", "111", YOUR_GAME "../" OUTSIDE NOT_CONFIGURED},
      {"three dots", "...\\" OUTSIDE, "2", "100", "111", YOUR_GAME "...\\" OUTSIDE NOT_CONFIGURED},
      {"down and up", FOREST "\\..\\..\\" OUTSIDE, "2", "100", "111",
       YOUR_GAME FOREST "\\..\\..\\" OUTSIDE NOT_CONFIGURED},
      {"rooted", "\\x", "2", "100", "111", YOUR_GAME "\\x" NOT_CONFIGURED},
      {"drive", "C:x", "2", "100", "111", YOUR_GAME "C:x" NOT_CONFIGURED},
      {"device", "con", "2", "100", "111", YOUR_GAME "con" NOT_CONFIGURED},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    // The main configuration is captured before each call, so a refusal that writes anything fails
    // even when its reply is right.
    const std::string before = files_.MainConfigBytes();
    EXPECT_EQ(Start(r.message, r.type, r.group, r.sender), r.reply);
    EXPECT_EQ(files_.MainConfigBytes(), before);
  }
}

struct Accepted {
  const char* what;
  const char* message;
  const char* group;
  const char* sender;
  const char* stored_name;
  const char* reply;
};

TEST_F(StartHandlerTest, AdministratorStartsTheStoryAtTheRoot) {
  // Group 100 is started more than once; each start overwrites the same keys, so the order of the
  // cases does not matter.
  const Accepted cases[] = {
      {"first administrator", FOREST, "100", "111", FOREST, FOREST_START},
      {"second administrator", FOREST, "100", "222", FOREST, FOREST_START},
      {"single administrator", FOREST, "300", "333", FOREST, FOREST_START},
      {"stripped name stored", " " FOREST "\r\n", "300", "333", FOREST, FOREST_START},
      {"story below the root", FOREST "\\" CHAPTER, "100", "111", FOREST "\\" CHAPTER, CHAPTER_START},
      {"empty name reads .ini", "", "100", "111", "", "dot"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Start(c.message, "2", c.group, c.sender), c.reply);
    EXPECT_EQ(test_support::MainValue(c.group, STORY_KEY), c.stored_name);
    // The progress is the root section's name, which these story files give as "1".
    EXPECT_EQ(test_support::MainValue(c.group, PROGRESS_KEY), "1");
    // The handler never writes a time, and none of these groups had one, so the key stays empty.
    EXPECT_EQ(test_support::MainValue(c.group, TIME_KEY), "");
  }
}

TEST_F(StartHandlerTest, WritesTheStoryNameBeforeTheProgress) {
  Start(FOREST, "2", "100", "111");
  const std::string bytes = files_.MainConfigBytes();
  // The search starts at the group's section header, so keys with the same name in other sections
  // cannot match; both keys are new there, so their order in the file is the order of the writes.
  const std::size_t section = bytes.find("[100]");
  ASSERT_NE(section, std::string::npos);
  const std::size_t story = bytes.find(STORY_KEY "=" FOREST, section);
  const std::size_t progress = bytes.find(PROGRESS_KEY "=1", section);
  ASSERT_NE(story, std::string::npos);
  ASSERT_NE(progress, std::string::npos);
  EXPECT_LT(story, progress);
}

TEST_F(StartHandlerTest, RestartGoesBackToTheRootAndKeepsTheTimeStamp) {
  // Group 900 is its own administrator here and already has a story, a progress of 12 and a stamp;
  // section 901 shows that the writes stay inside the group's section.
  files_.WriteMainConfig("[" ADMIN_SECTION "]\n900=111\n[900]\n" STORY_KEY "=" NO_START "\n" PROGRESS_KEY "=12\n"
                         TIME_KEY "=" STAMP "\n[901]\n" STORY_KEY "=" FOREST "\n");
  EXPECT_EQ(Start(FOREST, "2", "900", "111"), FOREST_START);
  EXPECT_EQ(test_support::MainValue("900", STORY_KEY), FOREST);
  EXPECT_EQ(test_support::MainValue("900", PROGRESS_KEY), "1");
  EXPECT_EQ(test_support::MainValue("900", TIME_KEY), STAMP);
  EXPECT_EQ(test_support::MainValue("901", STORY_KEY), FOREST);
}

TEST_F(StartHandlerTest, StripsTheCallersTextInPlace) {
  // The message is passed by reference, so the handler's strip is visible to the caller
  // afterwards.
  text::Text m(" " FOREST "\r\n"), t("1"), g("100"), s("111");
  StartHandler(m, t, g, s);
  EXPECT_EQ(test_support::Own(m), FOREST);
}

}  // namespace
}  // namespace start
