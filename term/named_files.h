// The files an operator names on the command line: read whole or written,
// or the reason why not, told the same way on every platform.
#pragma once

#include <string>
#include <string_view>

namespace term {

enum class InputProblem { kNone, kFolder, kMissing, kDenied, kOther };

struct InputFile {
  std::string bytes;
  InputProblem problem = InputProblem::kNone;
  std::string reason;  // kOther: the system's words, UTF-8
};

// `path` as the program got it (natively UTF-8, on Windows the ANSI code page).
InputFile ReadInputFile(const std::string& path);

// Writes `bytes` to `path` (created or replaced). False with `reason` (UTF-8,
// Chinese) when it cannot: its folder does not exist, it is a folder, or what
// the system says.
bool WriteOutputFile(const std::string& path, std::string_view bytes, std::string* reason);

}  // namespace term
