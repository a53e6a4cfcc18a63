// On Windows the host library is a DLL.
#include "store/game_names.h"

namespace store {

const char kHostLibraryFile[] = "cqapi.dll";

}  // namespace store
