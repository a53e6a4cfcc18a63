// Fuzz target of the studio server's request handling: raw request bytes
// through Beast's parser (with the server's limits) into the header checks
// and the routing, with a stand-in for the API. No crash; no CORS header
// ever; a cookie only from the token exchange; and a request reaches the API
// only with the right Host, the token's cookie, and for a POST the studio's
// own Origin, and only below its prefix.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "server/request_fields.h"
#include "server/request_router.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

constexpr unsigned kPort = 8470;
constexpr char kToken[] = "5f1c0ffee5f1c0ffee5f1c0ffee5f1c0ffee5f1c0ffee5f1c0ffee5f1c0ffee1";

void Check(bool ok) {
  if (!ok) std::abort();
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// What may only be true of a request that got past the checks.
void CheckAdmitted(const server::HttpRequest& request, const studio::ApiRequest& call) {
  const std::string port = std::to_string(kPort);
  Check(request.host == "127.0.0.1:" + port || beast::iequals(request.host, "localhost:" + port));
  Check(request.cookie.find(server::CookieName(kPort) + "=" + kToken) != std::string::npos);
  Check(call.method == "GET" || call.method == "POST");
  if (call.method == "POST")
    Check(request.origin == "http://127.0.0.1:" + port || request.origin == "http://localhost:" + port);
  Check(!beast::iequals(request.fetch_site, "cross-site"));
  Check(StartsWith(call.path, "/api/") && call.path.find("/../") == std::string::npos);
  for (const auto& [name, value] : call.query)
    Check(name.find('\0') == std::string::npos && value.find('\0') == std::string::npos);
}

void CheckAnswer(const server::HttpResponse& response) {
  Check(response.status >= 200 && response.status < 600);
  for (const auto& [name, value] : response.headers) {
    Check(!beast::iequals(std::string_view(name).substr(0, 15), "access-control-"));
    if (beast::iequals(name, "set-cookie")) Check(response.status == 303);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  http::request_parser<http::string_body> parser;
  parser.eager(true);
  parser.header_limit(16 * 1024);
  parser.body_limit(64 * 1024);
  beast::error_code ec;
  boost::asio::const_buffer rest(data, size);
  while (rest.size() > 0 && !parser.is_done()) {
    const std::size_t used = parser.put(rest, ec);
    if (ec || used == 0) break;
    rest += used;
  }
  if (!ec && !parser.is_done() && parser.is_header_done()) parser.put_eof(ec);
  if (!parser.is_header_done()) return 0;

  server::HttpRequest request = server::RequestFromFields(parser.get());
  bool api_called = false;
  const server::RequestRouter router(kPort, kToken, [&](const studio::ApiRequest& call) {
    CheckAdmitted(request, call);
    api_called = true;
    return studio::ApiResponse{200, "{}"};
  });
  const auto checked = router.CheckHeader(request);
  const server::HttpResponse* refusal = std::get_if<server::HttpResponse>(&checked);
  if (refusal != nullptr) {
    CheckAnswer(*refusal);
    return 0;  // a request the header checks refused is refused whole, its body unread
  }
  if (!parser.is_done() || ec) return 0;
  request.body = parser.get().body();
  const server::HttpResponse answer = router.Handle(request, std::get<server::Admitted>(checked));
  CheckAnswer(answer);
  Check(api_called == StartsWith(std::get<server::Admitted>(checked).path, "/api/"));
  return 0;
}
