// The studio's playtests (/api/play/start, /send, /stop, routes of the one
// API table): each session runs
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
#include <variant>

#include "studio/api.h"
#include "studio/api_call.h"

namespace server {

// The bytes the story file of a playtest holds: the studio's document of the
// story as it stands, saved or not; or why there is none. `story` is the
// story name in GBK.
using StoryBytes = std::function<std::variant<std::string, studio::Problem>(const std::string& story)>;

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

  // Adds /api/play/start, /send and /stop to the API's routes; `api`
  // must not outlive this.
  void AddRoutes(studio::Api& api);
  // Ends the sessions that have been idle for longer than the idle time.
  void EndIdle();

 private:
  nlohmann::json Start(const studio::ApiCall& call);
  nlohmann::json Send(const studio::ApiCall& call);
  nlohmann::json Stop(const studio::ApiCall& call);

  PlayTestSetup setup_;
  std::map<std::string, std::unique_ptr<PlaySession>> sessions_;
};

}  // namespace server
