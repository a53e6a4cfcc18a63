// One playtest: a stage directory and the `veldrin play --events` process
// that plays on it, spoken to one line at a time.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "stage/process.h"
#include "studio/problem.h"
#include "server/play_tests.h"
#include "stage/stage.h"

namespace server {

struct PlayEvent {
  std::string type;  // "reply", "post", "at" (where the group now stands) or "error"
  std::string text;  // UTF-8; none for "at"
  // The node's path (UTF-8): whose text a reply or a post is, where the
  // group stands for "at"; nothing for a refusal, or a group out of play.
  std::optional<std::string> node;
};

class PlaySession {
 public:
  using Clock = std::chrono::steady_clock;

  PlaySession(const PlayTestSetup& setup, studio::Language lang);
  // Ends the process if it still runs and removes the stage.
  ~PlaySession();

  // Stages `bytes` as the story file of `story` (GBK), starts the process,
  // from `from` (a node's path, GBK) when not empty, else with the start command
  // sent by an administrator. False, with `error` (UTF-8), when the
  // playtest could not be set up; the process's own troubles are events.
  bool Start(const std::string& story, const std::string& bytes, const std::string& from, bool pause,
             std::vector<PlayEvent>* events, std::string* error);
  // One line of the player (UTF-8, without line breaks).
  void Send(const std::string& line, std::vector<PlayEvent>* events);

  bool alive() const { return alive_; }
  Clock::time_point last_use() const { return last_use_; }

 private:
  // The events until the process is ready for the next line; on its end or
  // its silence, an error event and the session is no longer alive.
  void Collect(std::vector<PlayEvent>* events);
  void End();

  const PlayTestSetup& setup_;
  studio::Language lang_;
  stage::Stage stage_;
  stage::ChildProcess process_;
  std::string pending_;  // standard output after the last whole line
  std::string errors_;   // standard error
  bool alive_ = false;
  Clock::time_point last_use_ = Clock::now();
};

}  // namespace server
