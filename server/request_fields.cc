// Header values as sent; a repeated Host, Origin or Sec-Fetch-Site is
// refused by making the value one that no check accepts.
#include "server/request_fields.h"

namespace server {

namespace http = boost::beast::http;

namespace {

// Every value of `field`, joined by `separator`.
std::string Joined(const http::request<http::string_body>& message, http::field field, const char* separator) {
  std::string out;
  const auto range = message.equal_range(field);
  for (auto f = range.first; f != range.second; ++f) out += (out.empty() ? "" : separator) + std::string(f->value());
  return out;
}

std::string Single(const http::request<http::string_body>& message, http::field field) {
  const auto range = message.equal_range(field);
  if (range.first == range.second) return {};
  if (std::next(range.first) != range.second) return "(repeated)";
  return std::string(range.first->value());
}

}  // namespace

HttpRequest RequestFromFields(const http::request<http::string_body>& message) {
  HttpRequest request;
  request.method = std::string(message.method_string());
  request.target = std::string(message.target());
  request.host = Single(message, http::field::host);
  request.origin = Single(message, http::field::origin);
  request.fetch_site = Single(message, http::field::sec_fetch_site);
  request.cookie = Joined(message, http::field::cookie, "; ");
  request.transfer_encoding = Joined(message, http::field::transfer_encoding, ", ");
  request.content_encoding = Joined(message, http::field::content_encoding, ", ");
  return request;
}

}  // namespace server
