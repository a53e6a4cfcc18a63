// The server's own refusals and errors: a code for programs and a message
// for the operator, in Chinese or (with ?lang=en) English, in one table.
#pragma once

#include <string>
#include <string_view>

namespace server {

enum class Lang { kZh, kEn };

// The message of `code` in `lang`; the code itself for a code not in the table.
std::string MessageText(std::string_view code, Lang lang);

// {"error": {"code": …, "message": …}}, the message followed by ": detail"
// when `detail` (UTF-8) is not empty.
std::string ErrorJson(std::string_view code, Lang lang, std::string_view detail = {});

}  // namespace server
