// Natively: strerror's words, for the system's codes and the C runtime's
// alike (both are errno values).
#include <cstring>

#include "term/system_message.h"

namespace term {

std::string SystemMessage(int code) { return std::strerror(code); }

std::string ErrnoMessage(int code) { return std::strerror(code); }

std::string SystemCallFailed(std::string_view call, int code) { return CallFailed(call, SystemMessage(code)); }

}  // namespace term
