// On Windows: ShellExecute opens the file with the program files of its kind open with.
#include <windows.h>
#include <shellapi.h>

#include "server/browser.h"

namespace server {

bool OpenWithDesktop(const std::string& path, std::string* error) {
  // Values up to 32 are errors, as the function's documentation gives them.
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) {
    *error = "ShellExecute: error " + std::to_string(result);
    return false;
  }
  return true;
}

}  // namespace server
