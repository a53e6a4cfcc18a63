// The playtest requests: their bodies checked, their sessions kept by id.
#include "server/play_tests.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "server/play_session.h"
#include "server/random_bytes.h"
#include "store/story_name.h"
#include "term/encoding.h"
#include "stage/stage.h"

namespace server {
namespace {

using nlohmann::json;

studio::ApiResponse Error(int status, const char* code, studio::Language lang, const std::string& detail = {}) {
  return {status, studio::ErrorJson({code, {}}, lang, detail)};
}

studio::ApiResponse Answer(const json& body) {
  return {200, body.dump(-1, ' ', false, json::error_handler_t::replace)};
}

json EventsJson(const std::vector<PlayEvent>& events) {
  json list = json::array();
  for (const PlayEvent& e : events) list.push_back({{"type", e.type}, {"text", e.text}});
  return list;
}

// A node's path: "1" and the choices after it.
bool IsNodePath(const std::string& path) {
  return !path.empty() && path.size() <= 512 && path[0] == '1' &&
         std::all_of(path.begin(), path.end(), [](char c) { return c >= '0' && c <= '9'; });
}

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

studio::ApiResponse PlayTests::Handle(const studio::ApiRequest& request) {
  const studio::Language lang = studio::LanguageOf(request.query);
  const std::string prefix = "/api/play/";
  const std::string op = request.path.compare(0, prefix.size(), prefix) == 0 ? request.path.substr(prefix.size()) : "";
  if (op != "start" && op != "send" && op != "stop") return Error(404, "not_found", lang);
  if (request.method != "POST") return Error(405, "bad_method", lang);
  const json body = json::parse(request.body, nullptr, false);
  if (!body.is_object()) return Error(400, "bad_json", lang);

  if (op == "start") {
    const auto story = body.find("story");
    const auto from = body.find("from");
    const auto pause = body.find("pause");
    if (story == body.end() || !story->is_string() || (from != body.end() && !from->is_null() && !from->is_string()) ||
        (pause != body.end() && !pause->is_boolean()))
      return Error(400, "bad_request", lang, "story, from, pause");
    const std::string from_path = from != body.end() && from->is_string() ? from->get<std::string>() : "";
    if (from != body.end() && from->is_string() && !IsNodePath(from_path))
      return Error(400, "bad_request", lang, "from");
    std::string name;
    if (!term::Utf8ToGbk(story->get<std::string>(), &name) || name.empty() || !store::IsSafeStoryName(name))
      return Error(404, "unknown_story", lang);
    std::string bytes, error, id;
    if (!setup_.story_bytes(name, &bytes, &error)) return Error(404, "unknown_story", lang, error);
    if (!NewSessionId(&id, &error)) return Error(500, "playtest_failed", lang, error);
    if (sessions_.size() >= setup_.sessions) {
      const auto oldest = std::min_element(sessions_.begin(), sessions_.end(), [](const auto& a, const auto& b) {
        return a.second->last_use() < b.second->last_use();
      });
      sessions_.erase(oldest);
    }
    auto session = std::make_unique<PlaySession>(setup_, lang);
    std::vector<PlayEvent> events;
    if (!session->Start(name, bytes, from_path, pause != body.end() && pause->get<bool>(), &events, &error))
      return Error(500, "playtest_failed", lang, error);
    const bool alive = session->alive();
    if (alive) sessions_.emplace(id, std::move(session));
    return Answer({{"session", id}, {"events", EventsJson(events)}, {"alive", alive}});
  }

  const auto id = body.find("session");
  if (id == body.end() || !id->is_string()) return Error(400, "bad_request", lang, "session");
  const auto session = sessions_.find(id->get<std::string>());
  if (session == sessions_.end()) return Error(404, "unknown_session", lang);
  if (op == "stop") {
    sessions_.erase(session);
    return Answer({{"stopped", true}});
  }
  const auto line = body.find("line");
  if (line == body.end() || !line->is_string()) return Error(400, "bad_request", lang, "line");
  const std::string text = line->get<std::string>();
  if (text.size() > 4096 || text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
    return Error(400, "bad_line", lang);
  std::vector<PlayEvent> events;
  session->second->Send(text, &events);
  const bool alive = session->second->alive();
  if (!alive) sessions_.erase(session);
  return Answer({{"events", EventsJson(events)}, {"alive", alive}});
}

void PlayTests::EndIdle() {
  const auto now = PlaySession::Clock::now();
  for (auto it = sessions_.begin(); it != sessions_.end();)
    it = now - it->second->last_use() > setup_.idle ? sessions_.erase(it) : std::next(it);
}

}  // namespace server
