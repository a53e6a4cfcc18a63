// Why the studio refuses an operation or keeps a file read-only: a stable
// code and the values that fill its message, worded in studio/messages.cc.
#pragma once

#include <string>
#include <vector>

#include "tools/check.h"

namespace studio {

using tools::Language;

struct Problem {
  std::string code;               // "target_exists", …
  std::vector<std::string> args;  // UTF-8, in the order of the message's {1}, {2}, …
};

// The message for the operator, in `language`.
std::string Describe(const Problem& problem, Language language);

}  // namespace studio
