// The system's own words for an error code of a failed call, for the
// operator.
#pragma once

#include <string>

namespace term {

// UTF-8. Natively `code` is an errno value; on Windows a GetLastError() code.
std::string SystemMessage(int code);

}  // namespace term
