// The checks run in a fixed order, each answering with its own status:
// Host (421), fetch metadata (403), the target (400), the method (405), the
// Origin of a change (403), the token or its cookie (401); then the route.
#include "server/request_router.h"

#include <map>

#include "studio/page_files.h"
#include "term/encoding.h"
#include "text/text.h"

namespace server {

std::string CookieName(unsigned port) { return "veldrin_studio_" + std::to_string(port); }

namespace {

constexpr char kApiPrefix[] = "/api/";
constexpr char kJson[] = "application/json; charset=utf-8";
constexpr char kHtml[] = "text/html; charset=utf-8";

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// Compares secrets in a time that does not depend on where they differ.
bool SameSecret(std::string_view given, std::string_view secret) {
  if (given.size() != secret.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < given.size(); ++i)
    difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
  return difference == 0;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX escapes (and "+" for a blank in a query); false for a broken escape,
// a zero byte or a result that is not UTF-8.
bool Decode(std::string_view in, bool plus_is_blank, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '%') {
      if (i + 2 >= in.size()) return false;
      const int high = HexDigit(in[i + 1]), low = HexDigit(in[i + 2]);
      if (high < 0 || low < 0) return false;
      *out += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      *out += plus_is_blank && in[i] == '+' ? ' ' : in[i];
    }
  }
  return out->find('\0') == std::string::npos && term::IsUtf8(*out);
}


// The path must begin with "/" and name no step out of the root ("." or
// ".." segments, "\"), nor hold a control character; the query's pairs
// keep the first of a repeated name.
bool ParseTarget(std::string_view raw, Admitted* target) {
  const std::size_t mark = raw.find('?');
  if (!Decode(raw.substr(0, mark), false, &target->path) || !StartsWith(target->path, "/")) return false;
  std::string_view segments = target->path;
  while (!segments.empty()) {
    segments.remove_prefix(1);
    const std::string_view segment = segments.substr(0, segments.find('/'));
    if (segment == "." || segment == "..") return false;
    segments.remove_prefix(segment.size());
  }
  for (char c : target->path)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') return false;
  if (mark == std::string_view::npos) return true;
  std::string_view query = raw.substr(mark + 1);
  while (!query.empty()) {
    const std::string_view pair = query.substr(0, query.find('&'));
    query.remove_prefix(pair.size() < query.size() ? pair.size() + 1 : pair.size());
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    std::string name, value;
    if (!Decode(pair.substr(0, equals), true, &name) ||
        !Decode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true, &value))
      return false;
    target->query.emplace(std::move(name), std::move(value));
  }
  return true;
}

// The values of the cookie `name`; a browser may send a name twice (another
// path, an older run).
std::vector<std::string_view> CookieValues(std::string_view header, std::string_view name) {
  std::vector<std::string_view> values;
  while (!header.empty()) {
    std::string_view pair = header.substr(0, header.find(';'));
    header.remove_prefix(pair.size() < header.size() ? pair.size() + 1 : pair.size());
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name)
      values.push_back(pair.substr(equals + 1));
  }
  return values;
}

// What every answer carries: never cached, never framed, never read by
// another origin, and no page of ours leaves the machine for anything.
void AddCommonHeaders(HttpResponse* response) {
  const std::pair<const char*, const char*> common[] = {
      {"Cache-Control", "no-store"},
      {"X-Content-Type-Options", "nosniff"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Cross-Origin-Resource-Policy", "same-origin"},
      {"Cross-Origin-Opener-Policy", "same-origin"},
      {"Content-Security-Policy",
       "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
       "base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
  };
  for (const auto& [name, value] : common) response->headers.emplace_back(name, value);
}

HttpResponse Answer(int status, const char* content_type, std::string body) {
  HttpResponse response;
  response.status = status;
  response.content_type = content_type;
  response.body = std::move(body);
  AddCommonHeaders(&response);
  return response;
}

HttpResponse ErrorAnswer(int status, const char* code, studio::Language lang, bool api) {
  if (api) return Answer(status, kJson, studio::ErrorJson({code, {}}, lang));
  std::string page = "<!doctype html>\n<meta charset=\"utf-8\">\n<title>veldrin studio</title>\n<p>" +
                     studio::Describe({code, {}}, lang) + "</p>\n";
  return Answer(status, kHtml, std::move(page));
}

// The address the studio prints: its token is exchanged for the cookie.
bool IsTokenExchange(const HttpRequest& request, const Admitted& target) {
  return request.method == "GET" && target.path == "/" && target.query.count("token") != 0;
}

const studio::PageFile* FindPageFile(const std::string& path) {
  const std::string wanted = path == "/" ? "/index.html" : path;
  const studio::PageFile* files = studio::PageFiles();
  for (std::size_t i = 0; i < studio::PageFileCount(); ++i)
    if (wanted == files[i].path) return &files[i];
  return nullptr;
}

}  // namespace

RequestRouter::RequestRouter(unsigned port, std::string token, Handler api)
    : port_(port), token_(std::move(token)), api_(std::move(api)) {}

std::variant<HttpResponse, Admitted> RequestRouter::CheckHeader(const HttpRequest& request) const {
  Admitted target;
  const bool target_ok = ParseTarget(request.target, &target);
  target.language = studio::LanguageOf(target.query);
  const studio::Language lang = target.language;
  const bool api = StartsWith(request.target, kApiPrefix);
  const std::string port = std::to_string(port_);

  // A page of another site that a rebound name led here sends its own name.
  if (!text::EqualsIgnoringAsciiCase(request.host, "127.0.0.1:" + port) && !text::EqualsIgnoringAsciiCase(request.host, "localhost:" + port))
    return ErrorAnswer(421, "wrong_host", lang, api);
  if (text::EqualsIgnoringAsciiCase(request.fetch_site, "cross-site")) return ErrorAnswer(403, "cross_site", lang, api);
  if (!target_ok) return ErrorAnswer(400, "bad_path", lang, api);
  // A body the server could not read as it was meant: only "chunked" of the
  // transfer codings, and no content coding.
  if ((!request.transfer_encoding.empty() && !text::EqualsIgnoringAsciiCase(request.transfer_encoding, "chunked")) ||
      (!request.content_encoding.empty() && !text::EqualsIgnoringAsciiCase(request.content_encoding, "identity")))
    return ErrorAnswer(501, "unsupported_encoding", lang, api);
  if (request.method != "GET" && request.method != "POST") {
    HttpResponse refusal = ErrorAnswer(405, "bad_method", lang, api);
    refusal.headers.emplace_back("Allow", "GET, POST");
    return refusal;
  }
  if (request.method == "POST" && request.origin != "http://127.0.0.1:" + port &&
      request.origin != "http://localhost:" + port)
    return ErrorAnswer(403, "wrong_origin", lang, api);

  bool allowed = IsTokenExchange(request, target) && SameSecret(target.query.at("token"), token_);
  for (std::string_view value : CookieValues(request.cookie, CookieName(port_)))
    allowed = allowed || SameSecret(value, token_);
  if (!allowed) return ErrorAnswer(401, "unauthorized", lang, api);
  return target;
}

HttpResponse RequestRouter::Handle(const HttpRequest& request, const Admitted& target) const {
  const studio::Language lang = target.language;
  if (IsTokenExchange(request, target)) {
    // The token leaves the address bar at once; the cookie carries it from now on.
    HttpResponse response = Answer(303, kHtml, "");
    response.headers.emplace_back("Location", lang == studio::Language::kEnglish ? "/?lang=en" : "/");
    response.headers.emplace_back("Set-Cookie",
                                  CookieName(port_) + "=" + token_ + "; HttpOnly; SameSite=Strict; Path=/");
    return response;
  }
  if (StartsWith(target.path, kApiPrefix)) {
    const studio::ApiResponse answer = api_({request.method, target.path, target.query, request.body, lang});
    return Answer(answer.status, kJson, answer.body);
  }
  if (request.method != "GET") {
    HttpResponse refusal = ErrorAnswer(405, "bad_method", lang, false);
    refusal.headers.emplace_back("Allow", "GET");
    return refusal;
  }
  const studio::PageFile* file = FindPageFile(target.path);
  if (file == nullptr) return ErrorAnswer(404, "not_found", lang, false);
  return Answer(200, file->content_type, std::string(reinterpret_cast<const char*>(file->data), file->size));
}

HttpResponse RequestRouter::Refusal(int status, const char* code, const std::string& target) const {
  Admitted parsed;
  ParseTarget(target, &parsed);
  return ErrorAnswer(status, code, studio::LanguageOf(parsed.query), StartsWith(target, kApiPrefix));
}

}  // namespace server
