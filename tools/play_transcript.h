// What a playtest shows: on the console as a person reads it, or as events,
// one JSON object a line, for a program that drives `veldrin play --events`
// (the studio's playtest).
#pragma once

#include <memory>
#include <string_view>

namespace tools {

class Transcript {
 public:
  virtual ~Transcript() = default;
  // A plugin's reply, GBK; null when it gave none. `node`: the path of the
  // node whose text it is (GBK), empty for a refusal.
  virtual void Reply(const char* gbk, std::string_view node) = 0;
  // A message a plugin posted into a group through the host (the death
  // notice), GBK, and the node whose text it holds.
  virtual void Post(std::string_view group, std::string_view gbk, std::string_view node) = 0;
  // Where the group stands after a line went to a plugin (its progress,
  // GBK; empty when it plays no story).
  virtual void At(std::string_view progress) = 0;
  // The host's own information: shown on the console, left out of the events.
  virtual void Note(std::string_view utf8) = 0;
  // A line the host did not send to any plugin, and why.
  virtual void Refused(std::string_view utf8) = 0;
  // An error of the host: the player's line or the playtest cannot go on as asked.
  virtual void Problem(std::string_view utf8) = 0;
  // Everything that one line of the player caused has been shown.
  virtual void Ready() = 0;
};

// The console's transcript; the events, each object on its own line:
//   {"type":"reply","text":…,"node":…}  {"type":"post","group":…,"text":…,"node":…}
//   {"type":"at","path":…}  {"type":"error","text":…}  {"type":"ready"}
// ("node" null for a refusal, "path" null when the group plays no story).
// Texts in UTF-8 with "\n" between lines; a byte that begins no GBK
// character appears as "\xNN".
std::unique_ptr<Transcript> ConsoleTranscript();
std::unique_ptr<Transcript> EventTranscript();

// A plugin's text as shown: CR LF becomes a line break.
std::string Shown(std::string_view gbk);

}  // namespace tools
