// The studio's playtests (/api/play/start, /send, /stop): each session runs
// `veldrin play --events` in a process of its own, on a stage directory that
// holds a copy of the run directory's configuration root with the story
// file as the studio has it. A plugin's fatal report or a crash ends only
// that process; the session reports it as an error event.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "studio/api.h"

namespace server {

// The bytes the story file of a playtest holds: the studio's document of the
// story as it stands, saved or not. `story` is the story name in GBK, and
// safe as a file name. False when there is no such story, with the reason
// for the operator in `error` (UTF-8).
using StoryBytes = std::function<bool(const std::string& story, std::string* bytes, std::string* error)>;

struct PlayTestSetup {
  std::string run_dir;     // as the program gets paths
  std::string program;     // the console host: veldrin itself
  std::string plugin_dir;  // the plugins and our host library
  StoryBytes story_bytes;
  // A session without a request for this long ends.
  std::chrono::seconds idle{15 * 60};
  // The time the process has to answer one line (or to start).
  std::chrono::seconds answer_time{15};
  // Starting one more ends the session that has waited longest.
  std::size_t sessions = 8;
};

class PlaySession;

class PlayTests {
 public:
  // Removes first what playtests of ended studios left behind.
  explicit PlayTests(PlayTestSetup setup);
  // Ends every session: its process and its stage directory.
  ~PlayTests();
  PlayTests(const PlayTests&) = delete;
  PlayTests& operator=(const PlayTests&) = delete;

  // A request below /api/play/.
  studio::ApiResponse Handle(const studio::ApiRequest& request);
  // Ends the sessions that have been idle for longer than the idle time.
  void EndIdle();

 private:
  PlayTestSetup setup_;
  std::map<std::string, std::unique_ptr<PlaySession>> sessions_;
};

}  // namespace server
