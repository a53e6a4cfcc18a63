// Natively: terminals take and give bytes (UTF-8 by default).
#include "term/console.h"

namespace term {

bool WriteToConsole(std::FILE*, std::string_view) { return false; }

ConsoleLine ReadFromConsole(std::string*) { return ConsoleLine::kNotConsole; }

}  // namespace term
