// Error codes told by their category, and a failed call told.
#include "term/system_message.h"

#include "term/encoding.h"

namespace term {

std::string CategoryMessage(std::string_view category, int code, std::string_view own_words) {
  if (category == "system") return SystemMessage(code);
  if (category == "generic") return ErrnoMessage(code);
  return Utf8FromArgument(own_words);
}

std::string CallFailed(std::string_view call, std::string_view reason) {
  return std::string(call) + ": " + std::string(reason);
}

}  // namespace term
