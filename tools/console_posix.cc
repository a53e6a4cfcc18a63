// Natively: terminals take and give bytes (UTF-8 by default).
#include "tools/console.h"

namespace tools {

bool WriteToConsole(std::FILE*, std::string_view) { return false; }

ConsoleLine ReadFromConsole(std::string*) { return ConsoleLine::kNotConsole; }

}  // namespace tools
