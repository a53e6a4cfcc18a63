// The fault host: loads both real plugin libraries from its own folder (the
// run directory, with our own host library beside them), writes the game
// files below it, breaks them and plays the scenarios of fault_scenarios.h
// through plugmain, with the real clock and the platform's profile routines.
// One scenario per process; status 0 when every reply was the defined one
// and no other group's state changed.
//
//   fault_host full-disk       the game files, then the disk filled up (the
//                              runner mounts a small tmpfs for it)
//   fault_host missing-root    no configuration root at all
//   fault_host write-files     only writes the game files
//   fault_host read-only       a read-only main configuration file (written
//                              before by write-files; the runner may also
//                              make it immutable, since Wine run as root
//                              writes into files whatever their attributes)
//   fault_host garbage         a main configuration file of binary garbage,
//                              alone and in front of the real sections
//   fault_host story-changes   the story file deleted, emptied, rewritten
//                              and made a directory, mid-game
//   fault_host large-story     a story file of 50 MB
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "store/clock.h"
#include "store/file_name.h"
#include "store/run_directory.h"
#include "tests/faults/fault_scenarios.h"
#include "tests/support/bytes.h"
#include "tests/support/game_files.h"
#include "tests/support/host_checks.h"
#include "tests/support/plugin_host.h"

namespace fault_test {
namespace {

using test_support::CheckEqual;
using test_support::MainConfigFile;
using test_support::MainValue;
using test_support::Own;
using test_support::ReadBytes;

// Longer than the two seconds of the pause rule, whatever the seconds' edges.
constexpr std::chrono::milliseconds kPastThePause(2100);

// The plugin libraries; steps come from one player, and a group that has
// just stepped waits until the pause rule lets it step again.
class PluginPlayer : public Player {
 public:
  bool loaded() const { return host_.loaded(); }
  std::string Start(const char* story, const char* group, const char* sender) override {
    return host_.Start(story, group, sender);
  }
  std::string Step(const char* choice, const char* group) override {
    const auto last = last_step_.find(group);
    if (last != last_step_.end()) {
      const auto since = std::chrono::steady_clock::now() - last->second;
      if (since < kPastThePause)
        store::PlatformClock().Sleep(
            static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(kPastThePause - since).count()));
    }
    const std::string reply = host_.Step(choice, group);
    last_step_[group] = std::chrono::steady_clock::now();
    return reply;
  }

 private:
  test_support::PluginHost host_{"3"};
  std::map<std::string, std::chrono::steady_clock::time_point> last_step_;
};

void Play(PluginPlayer& player, const std::vector<Call>& calls) { PlayCalls(player, calls, CheckEqual); }

void MissingRoot(PluginPlayer& player) {
  Play(player, kWithoutRoot);
  const std::string config = Own(store::RunDirectory()) + store::kDirectorySeparator + "config";
  CheckEqual(std::filesystem::exists(config) ? "made" : "none", "none", "no directory made");
}

void ReadOnly(PluginPlayer& player) {
  chmod(MainConfigFile().c_str(), S_IREAD);
  const std::string before = ReadBytes(MainConfigFile());
  Play(player, kRound);
  Play(player, kNothingWritten);
  CheckEqual(ReadBytes(MainConfigFile()) == before ? "same" : "changed", "same", "the file as it was");
  chmod(MainConfigFile().c_str(), S_IREAD | S_IWRITE);
}

// Many more groups behind the four, so that a rewrite needs more room than a
// page; the ones the round does not touch must all be there afterwards. (A
// rewrite in place may still succeed in the pages the file had, so only the
// replies of kRound are certain, not that nothing was written.)
void FullDisk(PluginPlayer& player) {
  WriteGameFiles();
  constexpr int kMoreGroups = 3000;
  {
    std::string more;
    for (int i = 0; i < kMoreGroups; ++i)
      more += "[" + std::to_string(5000 + i) + "]\r\n" STORY_KEY "=tale\r\n" PROGRESS_KEY "=1" + std::to_string(i) + "\r\n";
    test_support::WriteBytes(MainConfigFile(), ReadBytes(MainConfigFile()) + more);
  }
  const std::string filler = Own(store::RunDirectory()) + store::kDirectorySeparator + "filler";
  if (std::FILE* f = std::fopen(filler.c_str(), "wb")) {
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  Play(player, kRound);
  CheckEqual(MainValue(ADMIN_SECTION, "100"), "1|2", "the administrators");
  int lost = 0;
  for (int i = 0; i < kMoreGroups; ++i) {
    const std::string g = std::to_string(5000 + i);
    if (MainValue(g, PROGRESS_KEY) != "1" + std::to_string(i) || MainValue(g, STORY_KEY) != "tale") ++lost;
  }
  CheckEqual(std::to_string(lost), "0", "groups lost or altered");
}

void Garbage(PluginPlayer& player) {
  WriteGameFiles();
  const std::string garbage = WriteGarbageMainConfig(false);
  Play(player, kOnGarbage);
  CheckEqual(ReadBytes(MainConfigFile()) == garbage ? "same" : "changed", "same", "the garbage as it was");
  WriteGarbageMainConfig(true);
  Play(player, kBehindGarbage);
  for (const Value& v : kValuesAfterBehindGarbage)
    CheckEqual(MainValue(v.section, v.key), v.value, std::string("after garbage: ") + v.section);
}

void StoryChanges(PluginPlayer& player) {
  for (const StoryChange& c : kStoryChanges) {
    WriteGameFiles();
    const std::vector<Call> step = {{Call::kStep, "1", "200", nullptr, c.reply, c.what}};
    c.change(test_support::StoryFile("tale"));
    Play(player, step);
    CheckEqual(MainValue("200", PROGRESS_KEY), c.progress, std::string(c.what) + ": the progress");
    CheckEqual(MainValue("200", STORY_KEY), "tale", std::string(c.what) + ": the story");
  }
}

void LargeStory(PluginPlayer& player) {
  WriteGameFiles();
  WriteLargeStory();
  Play(player, kInLargeStory);
  CheckEqual(MainValue("100", PROGRESS_KEY), "11", "the progress in it");
}

}  // namespace
}  // namespace fault_test

int main(int argc, char** argv) {
  using namespace fault_test;
  store::FixRunDirectory();
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (scenario == "write-files") {
    WriteGameFiles();
    return 0;
  }
  PluginPlayer player;
  if (!player.loaded()) {
    std::printf("FAIL cannot load the plugins from %s\n", store::RunDirectory().c_str());
    return 1;
  }
  if (scenario == "full-disk") {
    FullDisk(player);
  } else if (scenario == "missing-root") {
    MissingRoot(player);
  } else if (scenario == "read-only") {
    ReadOnly(player);
  } else if (scenario == "garbage") {
    Garbage(player);
  } else if (scenario == "story-changes") {
    StoryChanges(player);
  } else if (scenario == "large-story") {
    LargeStory(player);
  } else {
    std::printf("unknown scenario %s\n", scenario.c_str());
    return 2;
  }
  return test_support::ReportFailures();
}
