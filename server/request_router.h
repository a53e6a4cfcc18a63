// What the studio's server answers, without the network: the checks that
// keep everyone but the operator out, the exchange of the access token for a
// cookie, and the routing to the API, the playtests and the page's files.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "studio/problem.h"
#include "studio/api.h"

namespace server {

// A request as it came; header values empty when missing.
struct HttpRequest {
  std::string method;
  std::string target;  // as sent: "/api/story?name=%E8%BF%B7…"
  std::string host;
  std::string origin;
  std::string fetch_site;  // Sec-Fetch-Site
  std::string cookie;      // every Cookie header, joined by "; "
  // Transfer-Encoding and Content-Encoding, as sent (repeated ones joined
  // by ", ").
  std::string transfer_encoding, content_encoding;
  std::string body;
};

struct HttpResponse {
  int status = 200;
  std::string content_type;
  std::string body;
  // Every header but Content-Type and Content-Length, those that every
  // answer carries included.
  std::vector<std::pair<std::string, std::string>> headers;
};

using Handler = std::function<studio::ApiResponse(const studio::ApiRequest&)>;

// What the header checks read of a request that passed them: its target,
// decoded once, and the language its answer speaks.
struct Admitted {
  std::string path;
  std::map<std::string, std::string> query;
  studio::Language language = studio::Language::kChinese;
};

// The name of the cookie that holds the access token of the studio on
// `port`: a browser sends a host's cookies to all of its ports, so each
// studio has its own name, and a cookie of another port neither lets one in
// nor replaces this one.
std::string CookieName(unsigned port);

class RequestRouter {
 public:
  // `port`: the port the server listens on; `token`: the run's access
  // token; `api` answers every request below /api/.
  RequestRouter(unsigned port, std::string token, Handler api);

  // The checks that need only the request line and the header (the body is
  // not read before they pass), once per request: a refusal, or what the
  // request may go on with.
  std::variant<HttpResponse, Admitted> CheckHeader(const HttpRequest& request) const;
  // The answer to a request whose header was admitted, once its body is
  // read: the token exchange, the API or a page file.
  HttpResponse Handle(const HttpRequest& request, const Admitted& admitted) const;
  // The answer to a request the server could not read whole (too large,
  // too slow, malformed): `status` with the message of `code`, JSON for a
  // target below /api/, else a short page.
  HttpResponse Refusal(int status, const char* code, const std::string& target) const;

 private:
  unsigned port_;
  std::string token_;
  Handler api_;
};

}  // namespace server
