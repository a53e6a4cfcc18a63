// The system's own words for what went wrong, for the operator, all as
// UTF-8, and the one way a failed call is told: "call: reason".
#pragma once

#include <string>
#include <string_view>

namespace term {

// The platform's own error code in words: natively an errno value, on
// Windows a GetLastError() code (in the system's language).
std::string SystemMessage(int code);

// The C runtime's errno in words (on Windows the runtime's words come in the
// ANSI code page: converted).
std::string ErrnoMessage(int code);

// An error code in words, by the name of its category: the system's codes
// ("system") as SystemMessage, the C runtime's ("generic") as ErrnoMessage,
// any other category by its own words (on Windows taken as the ANSI code
// page, as the runtime's are).
std::string CategoryMessage(std::string_view category, int code, std::string_view own_words);

// The same for a std::error_code, or an error code of the same shape from
// another library: Boost's system and generic categories have the same names
// and codes as the standard's.
template <typename ErrorCode>
std::string ErrorCodeMessage(const ErrorCode& ec) {
  return CategoryMessage(ec.category().name(), ec.value(), ec.message());
}

// "call: reason".
std::string CallFailed(std::string_view call, std::string_view reason);

// A call that failed with the platform's error code `code`: "call: reason",
// on Windows with the code after the words, which are in the system's
// language ("CreatePipe: 拒绝访问。 (5)").
std::string SystemCallFailed(std::string_view call, int code);

}  // namespace term
