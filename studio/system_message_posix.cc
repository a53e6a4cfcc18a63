// Natively: strerror's words.
#include <cstring>

#include "studio/system_message.h"

namespace studio {

std::string SystemMessage(int code) { return std::strerror(code); }

}  // namespace studio
