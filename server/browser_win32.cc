// On Windows: ShellExecute opens the address with the default browser.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <shellapi.h>

#include "server/browser.h"

namespace server {

bool OpenInBrowser(const std::string& url, std::string* error) {
  // Values up to 32 are errors, as the function's documentation gives them.
  const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (result <= 32) {
    *error = "ShellExecute: error " + std::to_string(result);
    return false;
  }
  return true;
}

}  // namespace server
