// How a path below the run directory, written as a code-page-936 text with
// "\" between directories, reaches the file system.
#pragma once

#include <string_view>

#include "text/text.h"

namespace store {

// The platform's directory separator: "\" on Windows, "/" natively.
extern const char kDirectorySeparator;

// Where the last directory separator of a path in the platform's file-name
// form stands, or npos. On Windows the path is a code-page-936 text, where
// the second byte of a two-byte character may be 0x5C: only a "\" that is a
// character of its own counts. Natively the path is UTF-8, where every "/"
// byte is the character itself.
std::size_t LastDirectorySeparator(std::string_view path);

// Windows: the text unchanged. Natively: converted to UTF-8, with every "\"
// that is a character of its own (not the second byte of a two-byte
// character) turned into "/". Empty when the text cannot be converted, which
// the profile routines read as a file that does not exist.
text::Text NativeFileName(std::string_view gbk_path);

// The other way: a path of the file system as a code-page-936 text with "\"
// between directories; empty when it has no such form.
text::Text GbkFileName(std::string_view native_path);

}  // namespace store
