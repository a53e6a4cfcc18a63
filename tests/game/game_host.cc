// The game test host: loads both real plugin libraries from its own folder
// (the run directory, with the game files below it and our own host library
// beside it) and plays scripted scenarios through plugmain, with the real
// clock and real waits. One scenario per process; it prints each step and
// ends with status 0 when every check held.
//
//   game_host game             the whole game, refusals to ending
//   game_host death            start, a step and a dead end, which is
//                              expected to end the process (fatal report)
//   game_host check-reset N    the group of "death" stands at "1", and N
//                              death notices were posted
//   game_host reload           a game through a death, both plugins let go
//                              and loaded again, and the game played on
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "store/clock.h"
#include "store/file_name.h"
#include "store/game_names.h"
#include "store/run_directory.h"
#include "store/store.h"
#include "tests/game/game_texts.h"
#include "tests/support/bytes.h"
#include "tests/support/game_files.h"
#include "tests/support/host_checks.h"
#include "tests/support/plugin_host.h"
#include "tests/support/posted_messages.h"

namespace game_test {
namespace {

#define STORY "\xC3\xD4\xCE\xED\xC9\xAD\xC1\xD6"  // 迷雾森林

constexpr char kStory[] = STORY;
using game_texts::kAdministrators;
using game_texts::kDeathNotice;
using game_texts::kNoPermission;
using game_texts::kNoSuchNode;
using game_texts::kNodeKey;
using game_texts::kNotAdministrator;
using game_texts::kNotInGroup;
using game_texts::kNotPlaying;
using game_texts::kProgressKey;
using game_texts::kStartKey;
using game_texts::kStoryEnded;
using game_texts::kStoryKey;
using game_texts::kTooFast;

// Our host library appends here (relative to the working directory, the run directory).
constexpr char kRecordFile[] = "posted.txt";
// Longer than the two seconds of the pause rule, whatever the seconds' edges.
constexpr int kPastThePause = 2100;

using test_support::Check;
using test_support::CheckEqual;
using test_support::MainValue;
using test_support::Own;

std::string StoryValue(const char* section, const char* key) {
  return Own(store::ReadValue(text::View(store::StoryPath(kStory)), section, key));
}

std::string Node(const char* path) { return StoryValue(path, kNodeKey); }

long long SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::vector<test_support::PostedMessage> ReadPosted() { return test_support::ReadPostedMessages(kRecordFile); }

// Steps come from one player.
struct Host : test_support::PluginHost {
  Host() : PluginHost("30000") {}
};

void WholeGame(Host& host) {
  const std::string start_text = StoryValue("1", kStartKey);
  const std::string admins_before = MainValue(kAdministrators, "10001");

  // The start plugin's refusals change nothing.
  CheckEqual(host.Start(STORY, "10001", "20001", "1"), kNotInGroup, "start in a private chat");
  CheckEqual(host.Start("\xB2\xBB\xB4\xE6\xD4\xDA", "10001", "20001"),  // 不存在
             YOUR_GAME "\xB2\xBB\xB4\xE6\xD4\xDA" NOT_CONFIGURED, "start of a story that does not exist");
  CheckEqual(host.Start("..\\Veldrin\\" STORY, "10001", "20001"), YOUR_GAME "..\\Veldrin\\" STORY NOT_CONFIGURED,
             "start of a story name that leaves the configuration root");
  CheckEqual(host.Start("..\\..\\" STORY, "10001", "20001"), YOUR_GAME "..\\..\\" STORY NOT_CONFIGURED,
             "start of a story name two levels up");
  CheckEqual(host.Start("CON", "10001", "20001"), YOUR_GAME "CON" NOT_CONFIGURED, "start of a device name");
  CheckEqual(host.Start(STORY, "10003", "20001"), kNoPermission, "start in a group without administrators");
  CheckEqual(host.Start(STORY, "10001", "20003"), kNotAdministrator, "start by a member who is no administrator");
  CheckEqual(MainValue("10001", kStoryKey), "", "no group section after the refusals");
  CheckEqual(host.Step("1", "10001"), kNotPlaying, "step before any start");

  // Two groups start; the second administrator of 10001 with blanks around the name.
  CheckEqual(host.Start(" " STORY "\r\n", "10001", "20002"), start_text, "start by an administrator");
  CheckEqual(MainValue("10001", kStoryKey), kStory, "story name stored");
  CheckEqual(MainValue("10001", kProgressKey), "1", "progress at the root");
  CheckEqual(host.Start(STORY, "10002", "20003"), start_text, "start in a second group");

  // Steps and the pause rule.
  CheckEqual(host.Step("2", "10001", "1"), "", "step in a private chat");
  CheckEqual(host.Step("1", "10001"), Node("11"), "first step");
  CheckEqual(host.Step("2", "10001"), kTooFast, "a step at once is refused");
  store::PlatformClock().Sleep(kPastThePause);
  CheckEqual(host.Step("9", "10001"), kNoSuchNode, "a choice without a node");
  CheckEqual(MainValue("10001", kProgressKey), "11", "the group stays where it was");
  CheckEqual(host.Step("2", "10001"), Node("112"), "a step after two seconds");

  // A death: the notice, then at least a second, then the start text.
  store::PlatformClock().Sleep(kPastThePause);
  const std::size_t posted_before = ReadPosted().size();
  CheckEqual(host.Step("1", "10001"), start_text, "a dead end answers with the start text");
  const long long returned = SteadyMs();
  const std::vector<test_support::PostedMessage> posted = ReadPosted();
  Check(posted.size() == posted_before + 1, "one death notice posted");
  if (posted.size() == posted_before + 1) {
    CheckEqual(posted.back().group, "10001", "death notice to the group");
    CheckEqual(posted.back().message, Node("1121") + kDeathNotice, "death notice text");
    Check(returned - posted.back().ms >= 1000, "notice posted at least a second before the reply returned (" +
                                                   std::to_string(returned - posted.back().ms) + " ms)");
  }
  CheckEqual(MainValue("10001", kProgressKey), "1", "back at the root after the death");

  // A restart, then the path to the ending, six choices deep.
  CheckEqual(host.Start(STORY, "10001", "20001"), start_text, "restart by the other administrator");
  const char* const path[] = {"11", "111", "1111", "11111", "111111"};
  for (const char* node : path) {
    store::PlatformClock().Sleep(kPastThePause);
    CheckEqual(host.Step("1", "10001"), Node(node), std::string("step to ") + node);
    CheckEqual(MainValue("10001", kProgressKey), node, std::string("progress ") + node);
  }
  store::PlatformClock().Sleep(kPastThePause);
  CheckEqual(host.Step("1", "10001"), Node("1111111") + kStoryEnded, "the ending");
  CheckEqual(MainValue("10001", kStoryKey), "", "group section deleted: no story");
  CheckEqual(MainValue("10001", kProgressKey), "", "group section deleted: no progress");
  CheckEqual(MainValue("10002", kStoryKey), kStory, "the other group still plays");
  CheckEqual(MainValue(kAdministrators, "10001"), admins_before, "administrator section kept");
  CheckEqual(host.Step("1", "10001"), kNotPlaying, "a step after the ending");
  CheckEqual(host.Step("2", "10002"), Node("12"), "the other group steps on");
}

// The step into a dead end must not return: the host library is missing or
// broken, and the fatal report ends the process.
void Death(Host& host) {
  CheckEqual(host.Start(STORY, "10001", "20001"), StoryValue("1", kStartKey), "start");
  CheckEqual(host.Step("2", "10001"), Node("12"), "step");
  store::PlatformClock().Sleep(kPastThePause);
  std::printf("dead end: expecting the fatal report\n");
  std::fflush(stdout);
  host.Step("1", "10001");
  Check(false, "the dead end returned");
}

// A host that reloads its plugins: after calls that read and write the game
// files and a death that bound our host library, unloading must really
// unload (the unload routine releases the host library), and the plugins
// loaded again play on from where the group stands.
void Reload(Host& host) {
  CheckEqual(host.Start(STORY, "10001", "20001"), StoryValue("1", kStartKey), "start");
  CheckEqual(host.Step("2", "10001"), Node("12"), "step");
  store::PlatformClock().Sleep(kPastThePause);
  CheckEqual(host.Step("1", "10001"), StoryValue("1", kStartKey), "a dead end binds the host library");
  const text::Text dir = store::RunDirectory();
  const std::string host_library = Own(dir) + store::kDirectorySeparator + store::kHostLibraryFile;
  Check(stage::PluginLibrary::IsLoaded(host_library), "host library loaded by the death");

  Check(host.Unload(), "both plugins unloaded");
  Check(!stage::PluginLibrary::IsLoaded(host_library), "the step plugin's unload routine released the host library");

  Check(host.Load(), "both plugins loaded again");
  struct Move {
    const char* choice;
    const char* node;
  };
  for (const Move& move : {Move{"2", "12"}, Move{"2", "122"}, Move{"1", "1221"}}) {
    store::PlatformClock().Sleep(kPastThePause);
    CheckEqual(host.Step(move.choice, "10001"), Node(move.node), std::string("step to ") + move.node);
  }
  store::PlatformClock().Sleep(kPastThePause);
  CheckEqual(host.Step("1", "10001"), Node("12211") + kStoryEnded, "the ending");
}

}  // namespace
}  // namespace game_test

int main(int argc, char** argv) {
  using namespace game_test;
  store::FixRunDirectory();
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (scenario == "check-reset") {
    CheckEqual(MainValue("10001", kProgressKey), "1", "progress reset before the fatal report");
    CheckEqual(MainValue("10001", kStoryKey), kStory, "story kept");
    const std::string posted = std::to_string(ReadPosted().size());
    CheckEqual(posted, argc > 2 ? argv[2] : "", "death notices posted before the fatal report");
    return test_support::ReportFailures();
  }
  Host host;
  if (!host.loaded()) {
    std::printf("FAIL cannot load the plugins from %s\n", store::RunDirectory().c_str());
    return 1;
  }
  if (scenario == "game") {
    WholeGame(host);
  } else if (scenario == "death") {
    Death(host);
  } else if (scenario == "reload") {
    Reload(host);
  } else {
    std::printf("unknown scenario %s\n", scenario.c_str());
    return 2;
  }
  return test_support::ReportFailures();
}
