// Error codes told by their category, and a failed call told.
#include "term/system_message.h"

#include <cstring>

#include "term/encoding.h"

namespace term {

std::string ErrorCodeMessage(const std::error_code& ec) {
  // By the category's name: Boost's own system and generic categories, as a
  // std::error_code, are categories of their own on some platforms, with the
  // same names and the same codes.
  const char* category = ec.category().name();
  if (std::strcmp(category, "system") == 0) return SystemMessage(ec.value());
  if (std::strcmp(category, "generic") == 0) return ErrnoMessage(ec.value());
  return Utf8FromArgument(ec.message());
}

std::string CallFailed(std::string_view call, std::string_view reason) {
  return std::string(call) + ": " + std::string(reason);
}

}  // namespace term
