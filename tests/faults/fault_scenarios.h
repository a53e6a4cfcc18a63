// The fault scenarios, played both by the handler tests (faults_test.cc) and
// by the fault host on the real plugin libraries (fault_host.cc): the game
// files, how they are broken, and each call with the reply it must get.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/game/game_texts.h"

namespace fault_test {

#define OLD_STAMP "2024\xC4\xEA" "6\xD4\xC2" "1\xC8\xD5"  // 2024年6月1日

// One call: a start (the story name, the group, the sender) or a step (the
// choice and the group; steps come from one player), with its reply.
struct Call {
  enum Kind { kStart, kStep };
  Kind kind;
  const char* text;
  const char* group;
  const char* sender;  // of a start
  std::string reply;
  const char* what;
};

// What plays the calls: the handlers themselves, or the plugin libraries.
class Player {
 public:
  virtual ~Player() = default;
  virtual std::string Start(const char* story, const char* group, const char* sender) = 0;
  virtual std::string Step(const char* choice, const char* group) = 0;
};

// How a driver checks: with the test framework, or printed by the host.
using CheckEqualFunction = std::function<void(const std::string& got, const std::string& want, const std::string& what)>;

// Plays the calls in order: each must get its reply, and no group but the
// call's own may change.
void PlayCalls(Player& player, const std::vector<Call>& calls, const CheckEqualFunction& check_equal);

// What the handlers read of the groups other than `except`.
std::vector<std::string> OtherGroups(const std::string& except);

// The game files below the run directory, as below: the story "tale", and a
// main configuration file in which group 100 has not started, 200 stands at
// 11 (stepped long ago), 300 at the root and 400 one step before the end;
// the administrators of 100 are 1 and 2.
void WriteGameFiles();
// The main configuration file as binary garbage (256 KiB, no byte order
// mark), with the game's sections behind it or not; the garbage is returned.
std::string WriteGarbageMainConfig(bool with_sections_behind);
// The story "tale" of 50 MB whose nodes lie at its very end.
void WriteLargeStory();

// Without a configuration root: the replies of missing files.
extern const std::vector<Call> kWithoutRoot;
// A round whose replies hold whether its writes reach the disk or not.
extern const std::vector<Call> kRound;
// After kRound when none of its writes reached the disk: every group is
// where it was.
extern const std::vector<Call> kNothingWritten;
// Garbage alone: nobody has started, nobody may start.
extern const std::vector<Call> kOnGarbage;
// The sections behind the garbage are found, and kept as they were.
extern const std::vector<Call> kBehindGarbage;
struct Value {
  const char* section;
  const char* key;
  const char* value;
};
extern const std::vector<Value> kValuesAfterBehindGarbage;
// In the story of 50 MB.
extern const std::vector<Call> kInLargeStory;

// The story file changed while group 200 stands at 11; then group 200 steps "1".
struct StoryChange {
  const char* what;
  void (*change)(const std::string& story_file);
  std::string reply;
  const char* progress;  // of group 200 afterwards
};
extern const std::vector<StoryChange> kStoryChanges;

}  // namespace fault_test
