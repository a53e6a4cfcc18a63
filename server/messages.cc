// The table of the server's messages.
#include "server/messages.h"

#include <nlohmann/json.hpp>

namespace server {
namespace {

// One row of the table: the code that goes into the JSON and to callers, with its message in
// Chinese and in English.
struct Message {
  const char* code;
  const char* zh;
  const char* en;
};

// Searched by a linear scan on the code, so should a code appear twice, the first row wins;
// playtest_failed and playtest_ended have no closing full stop, and ErrorJson puts a detail
// straight after the message.
constexpr Message kMessages[] = {
    {"wrong_host", u8"只接受发往 127.0.0.1 或 localhost 的请求。", "Only requests to 127.0.0.1 or localhost are served."},
    {"cross_site", u8"拒绝来自其他网站的请求。", "Requests from other sites are refused."},
    {"wrong_origin", u8"修改请求必须来自工作室自己的页面。", "Changes must come from the studio's own page."},
    {"unauthorized", u8"请打开 veldrin studio 打印的地址（带 token 的那个）。",
     "Open the address that veldrin studio printed (the one with the token)."},
    {"bad_request", u8"请求格式不对。", "The request is malformed."},
    {"bad_path", u8"路径不对。", "The path is not valid."},
    {"bad_json", u8"请求体不是有效的 JSON。", "The request body is not valid JSON."},
    {"method", u8"不支持这种请求方法。", "This method is not allowed here."},
    {"not_found", u8"没有这个地址。", "There is nothing at this address."},
    {"too_large", u8"请求太大。", "The request is too large."},
    {"header_too_large", u8"请求头太大。", "The request header is too large."},
    {"timeout", u8"请求没有在限定时间内到达。", "The request did not arrive in time."},
    {"unknown_story", u8"没有这个故事。", "There is no such story."},
    {"unknown_session", u8"没有这个试玩（可能已经结束）。", "There is no such playtest (it may have ended)."},
    {"bad_line", u8"一次只能发一行。", "Send one line at a time."},
    {"playtest_failed", u8"无法开始试玩", "The playtest could not start"},
    {"playtest_ended", u8"试玩进程结束了", "The playtest process ended"},
    {"playtest_silent", u8"试玩进程没有及时回答，已经结束它（插件是否弹出了错误框？）",
     "The playtest process did not answer in time and was ended (did a plugin show an error box?)"},
};

}  // namespace

// Every language but kEn gets the Chinese text, and an unknown code comes back as itself, so a
// caller never gets an empty message for a non-empty code.
std::string MessageText(std::string_view code, Lang lang) {
  for (const Message& m : kMessages)
    if (code == m.code) return lang == Lang::kEn ? m.en : m.zh;
  return std::string(code);
}

std::string ErrorJson(std::string_view code, Lang lang, std::string_view detail) {
  std::string message = MessageText(code, lang);
  // English takes ": " and Chinese the full-width colon, so ErrorJson("playtest_failed",
  // Lang::kEn, "x") gives the message "The playtest could not start: x".
  if (!detail.empty()) message += (lang == Lang::kEn ? ": " : u8"：") + std::string(detail);
  const nlohmann::json body = {{"error", {{"code", code}, {"message", message}}}};
  // The output is compact, and non-ASCII stays as UTF-8 rather than being escaped; invalid UTF-8,
  // as a detail may carry, becomes U+FFFD instead of making dump throw.
  return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace server
