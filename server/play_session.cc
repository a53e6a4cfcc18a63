// The process speaks one JSON object a line (tools/play_transcript.h) and
// says {"type":"ready"} when a line of ours has been played out.
#include "server/play_session.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "store/game_names.h"
#include "store/store.h"
#include "term/encoding.h"
#include "stage/stage.h"

namespace server {
namespace {

// The group and the administrator the playtest plays as, in the staged copy only.
constexpr char kGroup[] = "10001";
// Both ids are written into the staged config's admin section and passed as --group and --sender,
// so the playtest's player is that admin entry.
constexpr char kSender[] = "20001";
// The start plugin's command, as the player types it.
constexpr char kStartCommand[] = u8"#开始 ";

// A process's error output as text: veldrin writes UTF-8, a plugin's report GBK.
std::string ErrorOutputText(const std::string& bytes) {
  std::string gbk;
  // The converted text is discarded and only the success of the conversion counts: bytes that
  // convert are returned unchanged as UTF-8, and any others are taken as GBK for ShowGbk.
  if (term::Utf8ToGbk(bytes, &gbk)) return bytes;
  return term::ShowGbk(bytes);
}

// A missing or non-string field reads as empty, so a malformed event does not throw here.
std::string StringField(const nlohmann::json& object, const char* name) {
  const auto field = object.find(name);
  return field != object.end() && field->is_string() ? field->get<std::string>() : std::string();
}

}  // namespace

PlaySession::PlaySession(const PlayTestSetup& setup, studio::Language lang) : setup_(setup), lang_(lang) {}

PlaySession::~PlaySession() { End(); }

// Stages a copy, writes the story into it, starts the process and collects its output up to the
// first ready; false, with `error` set, when staging, writing or starting fails.
bool PlaySession::Start(const std::string& story, const std::string& bytes, const std::string& from, bool pause,
                        std::vector<PlayEvent>* events, std::string* error) {
  if (!stage_.Make(setup_.run_dir, setup_.program, setup_.plugin_dir, false, error)) return false;
  const std::string stage = term::TextFromPath(stage_.path());
  const text::Text story_path = store::StoryPathBelow(stage, story);
  const std::filesystem::path story_file = term::PathFromText(std::string(story_path.data(), story_path.size()));
  std::error_code ec;
  std::filesystem::create_directories(story_file.parent_path(), ec);
  std::ofstream out(story_file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // A failed open or write shows in the stream's state only after close.
  if (!out) {
    *error = "cannot write " + term::Utf8FromArgument(term::TextFromPath(story_file));
    return false;
  }
  // The playtest's group starts afresh, and its player may start stories.
  const text::Text config = store::MainConfigPathBelow(stage);
  store::DeleteSection(text::View(config), kGroup);
  store::WriteValue(text::View(config), store::kAdminSection, kGroup, kSender);

  const std::string story_utf8 = term::ShowGbk(story);
  std::vector<std::string> args = {"play", "--events", "--plugins", setup_.plugin_dir, "--group", kGroup,
                                   "--sender", kSender};
  if (!pause) args.push_back("--no-pause");
  // With `from`, the process starts at that node itself through --from and --story, so no start
  // command is sent below.
  if (!from.empty()) args.insert(args.end(), {"--from", term::ArgumentFromUtf8(term::ShowGbk(from)), "--story", term::ArgumentFromUtf8(story_utf8)});
  if (!process_.Start(term::TextFromPath(stage_.Program()), args, stage, error))
    return false;
  // Set before Collect, because Collect may clear it through End when the process dies or stays
  // silent.
  alive_ = true;
  Collect(events);
  // Sent only if the process is still alive; for story "s" the line is "#开始 s".
  if (alive_ && from.empty()) Send(kStartCommand + story_utf8, events);
  return true;
}

void PlaySession::Send(const std::string& line, std::vector<PlayEvent>* events) {
  last_use_ = Clock::now();
  if (!alive_) return;
  process_.Write(line + "\n");
  Collect(events);
}

void PlaySession::Collect(std::vector<PlayEvent>* events) {
  // One deadline covers the whole call, however many reads it takes.
  const Clock::time_point deadline = Clock::now() + setup_.answer_time;
  for (;;) {
    std::size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
      std::string line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      // CRLF line ends give the same text as LF ones.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      // Parsed without exceptions: a line that is not JSON gives a discarded value, which is no
      // object, so it becomes an error event with its raw text.
      const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
      const std::string type = event.is_object() ? StringField(event, "type") : std::string();
      // Lines after ready stay in pending_ for the next Collect.
      if (type == "ready") return;
      // An at event carries its node under "path", and the other types carry it under "node".
      const char* node_field = type == "at" ? "path" : "node";
      const auto node = event.is_object() ? event.find(node_field) : event.end();
      std::optional<std::string> path;
      if (node != event.end() && node->is_string()) path = node->get<std::string>();
      if (type == "reply" || type == "post" || type == "error" || type == "at")
        events->push_back({type, StringField(event, "text"), path});
      else
        events->push_back({"error", ErrorOutputText(line), std::nullopt});
    }
    // Stdout goes into pending_ and error output into errors_; kSome means new output, so the loop
    // parses again.
    const stage::ChildProcess::Output got = process_.Read(&pending_, &errors_, deadline);
    if (got == stage::ChildProcess::Output::kSome) continue;
    // Any result but kSome ends the session: silence kills the process, and any other result waits
    // for it and reports how it ended.
    if (got == stage::ChildProcess::Output::kTimedOut) {
      process_.Kill();
      events->push_back({"error", studio::Describe({"playtest_silent", {}}, lang_), std::nullopt});
    } else {
      const std::string ending = process_.Wait();
      std::string text = studio::Describe({"playtest_ended", {}}, lang_) + " (" + ending + ")";
      if (!errors_.empty()) text += (lang_ == studio::Language::kEnglish ? ": " : u8"：") + ErrorOutputText(errors_);
      events->push_back({"error", text, std::nullopt});
    }
    End();
    return;
  }
}

// Runs from the destructor and after a failed Collect, so it may run twice; alive_ goes false
// first, and later Send calls then write nothing.
void PlaySession::End() {
  alive_ = false;
  process_.Kill();
  process_.Wait();
  stage_.Remove();
}

}  // namespace server
