// The one table of the library's operations (studio/library.h): each row's
// name, its arguments and the function that makes it. The API reads a row's
// arguments from a request's fields, `veldrin story` from its command line
// (positions in order, and the arguments marked as options by their names).
// Arguments are GBK.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/library.h"

namespace studio {

struct LibraryArgument {
  const char* name;
  bool option;    // given as --name on the command line (else in its place)
  bool optional;  // may be left out
};

using LibraryArguments = std::map<std::string, std::string>;

struct LibraryOperation {
  const char* name;
  std::vector<LibraryArgument> arguments;
  std::function<std::variant<LibraryReport, Problem>(Workspace&, const LibraryArguments&, bool dry_run)> make;
  const char* help;  // for the command line's help (Chinese, as all of it)
};

const std::vector<LibraryOperation>& LibraryOperations();
const LibraryOperation* FindLibraryOperation(std::string_view name);

}  // namespace studio
