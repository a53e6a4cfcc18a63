// Random bytes from the operating system's generator, for secrets such as
// the studio's access token.
#pragma once

#include <string>

namespace server {

// Fills `out` with `count` random bytes. False, with the call and the
// system's reason in `error`, when the system's generator fails.
bool SystemRandomBytes(std::size_t count, std::string* out, std::string* error);

}  // namespace server
