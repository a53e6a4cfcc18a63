// The system's words for an error under Wine, where no test framework runs:
// they must come as UTF-8 whichever way they are asked for, although the
// system and the C runtime give their own in the ANSI code page (936 in the
// tests' prefix). Prints each failure and exits 1 on any.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "term/encoding.h"
#include "term/system_message.h"

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what, const std::string& got) {
  if (ok) return;
  ++g_failures;
  std::printf("%s: got", what);
  for (unsigned char c : got) std::printf(" %02X", c);
  std::printf("\n");
}

}  // namespace

int main() {
  const std::string denied = term::SystemMessage(ERROR_ACCESS_DENIED);
  Expect(term::IsUtf8(denied) && denied != "error 5", "SystemMessage(ERROR_ACCESS_DENIED) in UTF-8", denied);
  const std::string system = term::ErrorCodeMessage(std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
  Expect(system == denied, "ErrorCodeMessage of the system category", system);
  const std::string missing = term::ErrnoMessage(ENOENT);
  Expect(term::IsUtf8(missing) && !missing.empty(), "ErrnoMessage(ENOENT) in UTF-8", missing);
  const std::string generic = term::ErrorCodeMessage(std::error_code(ENOENT, std::generic_category()));
  Expect(generic == missing, "ErrorCodeMessage of the generic category", generic);
  const std::string call = term::SystemCallFailed("CreatePipe", ERROR_ACCESS_DENIED);
  Expect(call == "CreatePipe: " + denied + " (5)", "SystemCallFailed with the code", call);
  return g_failures == 0 ? 0 : 1;
}
