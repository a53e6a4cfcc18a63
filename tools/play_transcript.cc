// The console transcript of a playtest and its events for the studio.
#include "tools/play_transcript.h"

#include <nlohmann/json.hpp>

#include "term/console.h"
#include "term/encoding.h"
#include "tools/play_messages.h"

namespace tools {
namespace {

// Writes what a person reads. Replies, posts, notes and refusals go through term::Say, and
// problems through term::SayError; progress and readiness are not shown.
class Console : public Transcript {
 public:
  // A null reply and an empty one get their own bracketed notes, so the reader can tell them apart
  // from real text.
  void Reply(const char* gbk, std::string_view) override {
    if (gbk == nullptr)
      term::Say(PlayText("no_reply") + "\n");
    else if (*gbk == '\0')
      term::Say(PlayText("empty_reply") + "\n");
    else
      term::Say(Shown(gbk) + "\n");
  }
  // The group and the text both arrive as GBK and pass through Shown.
  void Post(std::string_view group, std::string_view gbk, std::string_view) override {
    term::Say(PlayText("posted", {Shown(group), Shown(gbk)}) + "\n");
  }
  void At(std::string_view) override {}
  void Note(std::string_view utf8) override { term::Say(utf8); }
  void Refused(std::string_view utf8) override { term::Say(utf8); }
  void Problem(std::string_view utf8) override { term::SayError(utf8); }
  void Ready() override {}
};

class Events : public Transcript {
 public:
  // A host that posts nothing for a missing or empty reply: no event either.
  void Reply(const char* gbk, std::string_view node) override {
    if (gbk != nullptr && *gbk != '\0') Emit({{"type", "reply"}, {"text", Shown(gbk)}, {"node", Path(node)}});
  }
  void Post(std::string_view group, std::string_view gbk, std::string_view node) override {
    Emit({{"type", "post"}, {"group", Shown(group)}, {"text", Shown(gbk)}, {"node", Path(node)}});
  }
  // Emitted even when progress is empty, and then with a null path.
  void At(std::string_view progress) override { Emit({{"type", "at"}, {"path", Path(progress)}}); }
  void Note(std::string_view) override {}
  // Refusals become error events, with no type of their own.
  void Refused(std::string_view utf8) override { Problem(utf8); }
  void Problem(std::string_view utf8) override {
    std::string text(utf8);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    Emit({{"type", "error"}, {"text", text}});
  }
  void Ready() override { Emit({{"type", "ready"}}); }

 private:
  static nlohmann::json Path(std::string_view gbk) {
    return gbk.empty() ? nlohmann::json() : nlohmann::json(term::ShowGbk(gbk));
  }
  // The compact dump keeps each event on one line, and ensure_ascii false leaves UTF-8 as it is.
  // The replace handler puts U+FFFD for invalid UTF-8 instead of throwing.
  static void Emit(const nlohmann::json& event) {
    term::Say(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
  }
};

}  // namespace

// Drops every CR, not only those before LF: "a\r\nb" becomes "a\nb", and a lone CR vanishes.
std::string Shown(std::string_view gbk) {
  std::string out;
  for (char c : term::ShowGbk(gbk))
    if (c != '\r') out += c;
  return out;
}

std::unique_ptr<Transcript> ConsoleTranscript() { return std::make_unique<Console>(); }
std::unique_ptr<Transcript> EventTranscript() { return std::make_unique<Events>(); }

}  // namespace tools
