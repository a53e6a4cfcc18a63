// Natively the host library is a shared object.
#include "store/game_names.h"

namespace store {

const char kHostLibraryFile[] = "cqapi.so";

}  // namespace store
