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
  // A plugin's reply, GBK; null when it gave none.
  virtual void Reply(const char* gbk) = 0;
  // A message a plugin posted into a group through the host (the death notice), GBK.
  virtual void Post(std::string_view group, std::string_view gbk) = 0;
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
//   {"type":"reply","text":…}  {"type":"post","group":…,"text":…}
//   {"type":"error","text":…}  {"type":"ready"}
// Texts in UTF-8 with "\n" between lines; a byte that begins no GBK
// character appears as "\xNN".
std::unique_ptr<Transcript> ConsoleTranscript();
std::unique_ptr<Transcript> EventTranscript();

// A plugin's text as shown: CR LF becomes a line break.
std::string Shown(std::string_view gbk);

}  // namespace tools
