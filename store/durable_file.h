// Replacing the whole content of a file so that a reader meets the old
// content or the new one, never a torn file, even after a crash or a power
// cut: a temporary file beside it, flushed to disk and renamed over it.
// Failures name the system call and carry the system's error code.
#pragma once

#include <string_view>

#include "text/text.h"

namespace store {

struct SystemError {
  const char* call = "";  // "open", "fsync", "rename", "MoveFileExA", …
  int code = 0;           // errno natively, GetLastError() on Windows
};

// `path` as the platform names files (natively bytes, usually UTF-8; on
// Windows the ANSI code page). `temporary`: the temporary file, in the same
// directory. A new file takes the mode of the file it replaces (natively).
// On failure the temporary file is gone and `path` is as it was.
bool ReplaceFileDurably(const text::Text& path, const text::Text& temporary, std::string_view bytes,
                        SystemError* error);

}  // namespace store
