// The fault scenarios' game files and calls.
#include "tests/faults/fault_scenarios.h"

#include <cstdio>
#include <filesystem>
#include <random>

#include "tests/support/bytes.h"
#include "tests/support/game_files.h"

namespace fault_test {
namespace {

using game_texts::kNoPermission;
using game_texts::kNoSuchNode;
using game_texts::kNotPlaying;
using game_texts::kStoryEnded;
using test_support::MainValue;

constexpr char kStory[] = "tale";
constexpr char kTaleNotConfigured[] = YOUR_GAME "tale" NOT_CONFIGURED;  // 你选择的游戏tale没有配置。
// The reply when group 400 steps from 111 to 1111, the node whose text equals the ending: that
// text followed by kStoryEnded.
const std::string kTheEnd = std::string("the end") + kStoryEnded;

// Node names spell the path of choices from the root 1, so choice 1 at 11 leads to 111; 12 has no
// children and is a dead end.
constexpr char kTale[] =
    "[1]\n" START "=the start\n" ENDING "=the end\n"
    "[11]\n" NODE "=n11\n[111]\n" NODE "=n111\n[1111]\n" NODE "=the end\n"
    "[12]\n" NODE "=n12 falls\n";

// 999 is nobody's group.
constexpr char kMainConfig[] =
    "[" ADMIN_SECTION "]\n100=1|2\n200=3\n"
    "[200]\n" STORY_KEY "=tale\n" PROGRESS_KEY "=11\n" TIME_KEY "=" OLD_STAMP "\n"
    "[300]\n" STORY_KEY "=tale\n" PROGRESS_KEY "=1\n"
    "[400]\n" STORY_KEY "=tale\n" PROGRESS_KEY "=111\n";

std::string Reply(Player& player, const Call& call) {
  return call.kind == Call::kStart ? player.Start(call.text, call.group, call.sender)
                                   : player.Step(call.text, call.group);
}

// Each value is followed by "|", so empty values still count: {"", "a"} gives "|a|" and {"a", ""}
// gives "a||".
std::string Joined(const std::vector<std::string>& values) {
  std::string out;
  for (const std::string& v : values) out += v + "|";
  return out;
}

}  // namespace

// The other groups are read before the call and again after it, so a call that changes any of them
// fails even when its reply is right.
void PlayCalls(Player& player, const std::vector<Call>& calls, const CheckEqualFunction& check_equal) {
  for (const Call& call : calls) {
    const std::string others = Joined(OtherGroups(call.group));
    check_equal(Reply(player, call), call.reply, call.what);
    check_equal(Joined(OtherGroups(call.group)), others, std::string(call.what) + ": the other groups as they were");
  }
}

// The administrators of 100 and 200 are always included; except compares by contents, being a
// std::string, so for "100" there are 2 + 3 × 3 = 11 values.
std::vector<std::string> OtherGroups(const std::string& except) {
  std::vector<std::string> out{MainValue(ADMIN_SECTION, "100"), MainValue(ADMIN_SECTION, "200")};
  for (const char* group : {"100", "200", "300", "400"}) {
    if (group == except) continue;
    for (const char* key : {STORY_KEY, PROGRESS_KEY, TIME_KEY}) out.push_back(MainValue(group, key));
  }
  return out;
}

void WriteGameFiles() {
  const std::string story = test_support::StoryFile(kStory);
  std::filesystem::create_directories(std::filesystem::path(story).parent_path());
  std::filesystem::remove_all(story);  // a scenario may have left a directory there
  test_support::WriteBytes(story, test_support::WithCrLf(kTale));
  test_support::WriteBytes(test_support::MainConfigFile(), test_support::WithCrLf(kMainConfig));
}

// The fixed seed gives the same garbage on every run; only the garbage is returned, even with
// sections behind it, so a caller can compare the whole file with it only when it stands alone.
std::string WriteGarbageMainConfig(bool with_sections_behind) {
  std::minstd_rand random(7);
  std::string garbage(256 * 1024, '\0');
  for (char& b : garbage) b = static_cast<char>(random());
  garbage[0] = 'x';  // no byte order mark
  test_support::WriteBytes(test_support::MainConfigFile(),
                           with_sections_behind ? garbage + "\r\n" + test_support::WithCrLf(kMainConfig) : garbage);
  return garbage;
}

// If the file cannot be opened, nothing is written. Filler sections [90], [91] and on, about 1000
// bytes each, go in until the file reaches 50 MiB, then the real nodes; 1111 is left out.
void WriteLargeStory() {
  std::FILE* f = std::fopen(test_support::StoryFile(kStory).c_str(), "wb");
  if (f == nullptr) return;
  std::fputs("[1]\r\n" START "=the start\r\n" ENDING "=the end\r\n", f);
  const std::string text = "=" + std::string(1000, 'w') + "\r\n";
  for (long n = 0; std::ftell(f) < 50L * 1024 * 1024; ++n) std::fprintf(f, "[9%ld]\r\n" NODE "%s", n, text.c_str());
  std::fputs("[11]\r\n" NODE "=n11\r\n[111]\r\n" NODE "=n111\r\n[12]\r\n" NODE "=n12 falls\r\n", f);
  std::fclose(f);
}

const std::vector<Call> kWithoutRoot = {
    {Call::kStart, "tale", "100", "1", kTaleNotConfigured, "start without a configuration root"},
    {Call::kStep, "1", "200", nullptr, kNotPlaying, "step without a configuration root"},
};

// Traced on the main configuration: 200 at 11 chooses 1 and reaches 111; 300 at the root chooses 2
// and falls at 12, back to the start; 400 reaches 1111.
const std::vector<Call> kRound = {
    {Call::kStart, "tale", "100", "2", "the start", "a start"},
    {Call::kStep, "1", "200", nullptr, "n111", "a step with a way on"},
    {Call::kStep, "2", "300", nullptr, "the start", "a dead end"},
    {Call::kStep, "1", "400", nullptr, kTheEnd, "the end"},
};

const std::vector<Call> kNothingWritten = {
    {Call::kStep, "1", "100", nullptr, kNotPlaying, "the start was not written"},
    {Call::kStep, "1", "200", nullptr, "n111", "the progress never moved on"},
    {Call::kStep, "1", "400", nullptr, kTheEnd, "the ended game's section is still there"},
};

// Sender 1 administers 100 in the real file, yet the reply is kNoPermission, since garbage alone
// lists no administrators.
const std::vector<Call> kOnGarbage = {
    {Call::kStart, "tale", "100", "1", kNoPermission, "start on garbage"},
    {Call::kStep, "1", "200", nullptr, kNotPlaying, "step on garbage"},
};

const std::vector<Call> kBehindGarbage = {
    {Call::kStart, "tale", "100", "1", "the start", "start after garbage"},
    {Call::kStep, "1", "100", nullptr, "n11", "step after garbage"},
    {Call::kStep, "2", "300", nullptr, "the start", "a dead end after garbage"},
    {Call::kStep, "1", "400", nullptr, kTheEnd, "the end after garbage"},
};

// 100 stands at 11 after its start and step, 300 is back at the root after its dead end, and 400's
// story reads empty once its game has ended.
const std::vector<Value> kValuesAfterBehindGarbage = {
    {"100", PROGRESS_KEY, "11"}, {"200", PROGRESS_KEY, "11"}, {"200", TIME_KEY, OLD_STAMP},
    {"300", PROGRESS_KEY, "1"},  {"400", STORY_KEY, ""},      {ADMIN_SECTION, "100", "1|2"},
};

// From 11, choice 9 names node 119, which the story lacks.
const std::vector<Call> kInLargeStory = {
    {Call::kStart, "tale", "100", "1", "the start", "start of a 50 MB story"},
    {Call::kStep, "1", "100", nullptr, "n11", "a step in it"},
    {Call::kStep, "2", "300", nullptr, "the start", "a dead end in it"},
    {Call::kStep, "9", "100", nullptr, kNoSuchNode, "no such node in it"},
};

// Each change follows WriteGameFiles, with 200 at 11 choosing 1 toward 111; without a readable
// story the progress stays at 11.
const std::vector<StoryChange> kStoryChanges = {
    {"story deleted", [](const std::string& story) { std::remove(story.c_str()); }, kNoSuchNode, "11"},
    {"story emptied", [](const std::string& story) { test_support::WriteBytes(story, ""); }, kNoSuchNode, "11"},
    {"story rewritten: the node is now a dead end",
     [](const std::string& story) {
       // The new story lacks 11 but has 111 without children, so the step is a dead end: the new
       // start's text, with the progress back at 1.
       test_support::WriteBytes(story, "[1]\r\n" START "=new start\r\n[111]\r\n" NODE "=n111 again\r\n");
     },
     "new start", "1"},
    {"story rewritten as a directory",
     [](const std::string& story) {
       std::remove(story.c_str());
       std::filesystem::create_directory(story);
     },
     kNoSuchNode, "11"},
};

}  // namespace fault_test
