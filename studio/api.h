// The studio's JSON API (studio/API.md) without HTTP: the server hands each
// request that passed its checks to Api::Handle and sends back what it
// returns. One Api serves one run directory for the life of the server; its
// calls come one at a time.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "studio/problem.h"

namespace studio {

struct ApiRequest {
  std::string method;                        // "GET" or "POST"
  std::string path;                          // "/api/story", without the query
  std::map<std::string, std::string> query;  // decoded, UTF-8
  std::string body;                          // JSON for POST, may be empty
  Language language = Language::kChinese;    // of the messages in the answer
};

struct ApiResponse {
  int status = 200;
  std::string body;  // JSON
};

struct ApiState;
class ApiCall;

class Api {
 public:
  // `run_dir`: the host program's folder, which holds config/Veldrin, as the
  // program gets paths (natively UTF-8, on Windows the ANSI code page).
  explicit Api(std::string run_dir);
  ~Api();

  ApiResponse Handle(const ApiRequest& request);

  // Adds a route to the one table (the server's playtests add theirs):
  // `handler` answers `method` requests for `path` with JSON, or refuses them
  // by throwing studio::Refusal (studio/api_call.h).
  void Route(const std::string& method, const std::string& path,
             std::function<nlohmann::json(const ApiCall&)> handler);

  // The bytes of the story `name` (GBK) as the studio has it now, unsaved
  // edits included, for a playtest; or why there are none.
  std::variant<std::string, Problem> StoryBytes(const std::string& name);

 private:
  std::unique_ptr<ApiState> state_;
};

}  // namespace studio
