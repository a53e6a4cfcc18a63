// Natively: strerror's words.
#include <cstring>

#include "term/system_message.h"

namespace term {

std::string SystemMessage(int code) { return std::strerror(code); }

}  // namespace term
