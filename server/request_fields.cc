// Header values as sent; a repeated Host, Origin or Sec-Fetch-Site is
// refused by making the value one that no check accepts.
#include "server/request_fields.h"

namespace server {

namespace http = boost::beast::http;

namespace {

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
  const auto cookies = message.equal_range(http::field::cookie);
  for (auto field = cookies.first; field != cookies.second; ++field) {
    if (!request.cookie.empty()) request.cookie += "; ";
    request.cookie += std::string(field->value());
  }
  return request;
}

}  // namespace server
