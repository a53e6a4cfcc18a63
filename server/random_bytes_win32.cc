// On Windows: the system's preferred generator through BCryptGenRandom.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#include <bcrypt.h>

#include <cstdio>

#include "server/random_bytes.h"

namespace server {

bool SystemRandomBytes(std::size_t count, std::string* out, std::string* error) {
  out->assign(count, '\0');
  // A null algorithm handle with BCRYPT_USE_SYSTEM_PREFERRED_RNG fills the whole buffer in one
  // call; `count` is narrowed to ULONG.
  const NTSTATUS status = BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&(*out)[0]), static_cast<ULONG>(count),
                                          BCRYPT_USE_SYSTEM_PREFERRED_RNG);
  if (status != 0) {
    char code[16];
    // Any nonzero status is reported as eight uppercase hex digits after "0x".
    std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(status));
    *error = std::string("BCryptGenRandom: NTSTATUS ") + code;
    return false;
  }
  return true;
}

}  // namespace server
