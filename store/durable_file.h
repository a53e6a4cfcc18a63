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
// directory. Natively the new file takes the mode and owner of the file it
// replaces, or where there is none of `like` when given (a backup of a story
// is as private as the story). A read-only file is not replaced: "access"
// with the system's code for a denied access. On failure the temporary file
// is gone and `path` is as it was.
bool ReplaceFileDurably(const text::Text& path, const text::Text& temporary, std::string_view bytes,
                        SystemError* error, const text::Text* like = nullptr);

// The two halves of ReplaceFileDurably, for a caller that looks at `path`
// once more between them: the temporary file written and on disk (with the
// mode as above), then moved over `path`. On failure the temporary is gone.
bool WriteTemporaryDurably(const text::Text& path, const text::Text& temporary, std::string_view bytes,
                           SystemError* error, const text::Text* like = nullptr);
bool MoveOverDurably(const text::Text& temporary, const text::Text& path, SystemError* error);

// Whether ReplaceFileDurably would replace `path` (a file that does not
// exist yet too): false with "access" for a read-only file.
bool MayReplace(const text::Text& path, SystemError* error);

// A temporary file's name beside `path` that no other write uses, in this
// process or another: ".<name>.<process id>-<count>.writing". One that a
// killed writer left is recognised by the ending (IsTemporaryName).
text::Text TemporaryBeside(const text::Text& path);
bool IsTemporaryName(std::string_view file_name);

// Platform part: this process's id.
unsigned long CurrentProcessId();

}  // namespace store
