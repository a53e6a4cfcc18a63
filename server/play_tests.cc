// The playtest requests: their bodies checked, their sessions kept by id.
#include "server/play_tests.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "server/play_session.h"
#include "server/random_bytes.h"
#include "story/profile_view.h"
#include "story/story.h"
#include "term/encoding.h"
#include "stage/stage.h"

namespace server {
namespace {

using nlohmann::json;

// Each event carries "type" and "node", where a missing node becomes JSON null; "text" is left out
// only for "at" events, so an "at" event serializes as {"type":"at","node":"1"}.
json EventsJson(const std::vector<PlayEvent>& events) {
  json list = json::array();
  for (const PlayEvent& e : events) {
    json event = {{"type", e.type}, {"node", e.node ? json(*e.node) : json()}};
    if (e.type != "at") event["text"] = e.text;
    list.push_back(std::move(event));
  }
  return list;
}

// Twelve random bytes become 24 lowercase hex characters, high nibble first; for example, the byte
// 0xA7 appends "a7". A failure of the system generator is passed on in `error`.
bool NewSessionId(std::string* id, std::string* error) {
  std::string bytes;
  if (!SystemRandomBytes(12, &bytes, error)) return false;
  static const char kHex[] = "0123456789abcdef";
  id->clear();
  for (unsigned char b : bytes) *id += {kHex[b >> 4], kHex[b & 15]};
  return true;
}

}  // namespace

PlayTests::PlayTests(PlayTestSetup setup) : setup_(std::move(setup)) { stage::RemoveAbandonedStages(); }

PlayTests::~PlayTests() = default;

void PlayTests::AddRoutes(studio::Api& api) {
  api.Route("POST", "/api/play/start", [this](const studio::ApiCall& call) { return Start(call); });
  api.Route("POST", "/api/play/send", [this](const studio::ApiCall& call) { return Send(call); });
  api.Route("POST", "/api/play/stop", [this](const studio::ApiCall& call) { return Stop(call); });
}

json PlayTests::Start(const studio::ApiCall& call) {
  const std::string name = call.GbkField("story");
  // From a node of the story as the studio has it, the way the step plugin
  // reads it, or from the start.
  const std::string from = call.Has("from") ? call.GbkField("from") : "";
  const bool pause = call.Flag("pause");
  auto bytes = setup_.story_bytes(name);
  if (const studio::Problem* p = std::get_if<studio::Problem>(&bytes)) call.Fail(*p);
  const std::string& story = std::get<std::string>(bytes);
  // The node is looked up in the story built from the studio's bytes, not from the file on disk;
  // an empty `from` skips the check and plays from the start.
  if (!from.empty() && story::NodeToPlayFrom(story::BuildStory(story::ParseProfile(story)), from) == nullptr)
    call.Fail({"no_such_node", {term::ShowGbk(from)}});
  std::string error, id;
  if (!NewSessionId(&id, &error)) call.Fail({"playtest_failed", {error}});
  // Once the map holds `setup_.sessions` entries, the one with the earliest last_use is erased
  // before the new one is made. Erasing destroys its PlaySession, which ends that process and
  // removes its stage. With a limit of 2, using the first session after the second started makes
  // the second the one erased.
  if (sessions_.size() >= setup_.sessions) {
    const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
      return a.second->last_use() < b.second->last_use();
    });
    sessions_.erase(oldest);
  }
  auto session = std::make_unique<PlaySession>(setup_, call.language());
  std::vector<PlayEvent> events;
  if (!session->Start(name, story, from, pause, &events, &error)) call.Fail({"playtest_failed", {error}});
  // A session whose process already ended during Start is not kept: its id is still returned with
  // alive false, and a later send to that id finds no session.
  const bool alive = session->alive();
  if (alive) sessions_.emplace(id, std::move(session));
  return {{"session", id}, {"events", EventsJson(events)}, {"alive", alive}};
}

json PlayTests::Send(const studio::ApiCall& call) {
  const auto session = sessions_.find(call.Field("session"));
  if (session == sessions_.end()) call.Fail({"unknown_session", {}});
  const std::string line = call.Field("line");
  // A line may be at most 4096 bytes with no CR, LF or NUL. The length-3 string constructor is
  // needed: built from the literal alone, the string would stop at the NUL and hold only "\r\n".
  if (line.size() > 4096 || line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    call.Fail({"bad_line", {}});
  std::vector<PlayEvent> events;
  session->second->Send(line, &events);
  const bool alive = session->second->alive();
  // A process that ended while answering this line takes its session out of the map, and erasing
  // it destroys the session.
  if (!alive) sessions_.erase(session);
  return {{"events", EventsJson(events)}, {"alive", alive}};
}

json PlayTests::Stop(const studio::ApiCall& call) {
  const auto session = sessions_.find(call.Field("session"));
  if (session == sessions_.end()) call.Fail({"unknown_session", {}});
  sessions_.erase(session);
  return {{"stopped", true}};
}

void PlayTests::EndIdle() {
  const auto now = PlaySession::Clock::now();
  // erase returns the following iterator, so each pass advances without touching an erased one;
  // only sessions idle strictly longer than `setup_.idle` end.
  for (auto it = sessions_.begin(); it != sessions_.end();)
    it = now - it->second->last_use() > setup_.idle ? sessions_.erase(it) : std::next(it);
}

}  // namespace server
