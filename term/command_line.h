// A Windows command line: the program and its arguments quoted so that the
// C runtime's splitting gives them back unchanged.
#pragma once

#include <string>
#include <vector>

namespace term {

std::string WindowsCommandLine(const std::string& program, const std::vector<std::string>& args);

}  // namespace term
