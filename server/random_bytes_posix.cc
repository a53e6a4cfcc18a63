// Natively: getrandom, which blocks only until the kernel's pool is first
// seeded.
#include <errno.h>
#include <sys/random.h>

#include "server/random_bytes.h"
#include "term/system_message.h"

namespace server {

bool SystemRandomBytes(std::size_t count, std::string* out, std::string* error) {
  out->assign(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = getrandom(&(*out)[done], count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = term::SystemCallFailed("getrandom", errno);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace server
