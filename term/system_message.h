// The system's own words for what went wrong, for the operator, all as
// UTF-8, and the one way a failed call is told: "call: reason".
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace term {

// The platform's own error code in words: natively an errno value, on
// Windows a GetLastError() code (in the system's language).
std::string SystemMessage(int code);

// The C runtime's errno in words (on Windows the runtime's words come in the
// ANSI code page: converted).
std::string ErrnoMessage(int code);

// An error code in words, by its category: the system's codes as
// SystemMessage, the C runtime's as ErrnoMessage, any other category's own
// words (on Windows taken as the ANSI code page, as the runtime's are).
std::string ErrorCodeMessage(const std::error_code& ec);

// "call: reason".
std::string CallFailed(std::string_view call, std::string_view reason);

// A call that failed with the platform's error code `code`: "call: reason",
// on Windows with the code after the words, which are in the system's
// language ("CreatePipe: 拒绝访问。 (5)").
std::string SystemCallFailed(std::string_view call, int code);

}  // namespace term
