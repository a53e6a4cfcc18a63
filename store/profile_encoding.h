// The encodings a profile file can be in. A file is code page 936 (GBK)
// unless it begins with a byte order mark: UTF-8, or UTF-16 of either byte
// order. The profile routines read such a file in its encoding and a rewrite
// keeps it; names and values cross this boundary as code page 936.
#pragma once

#include <string_view>

#include "text/text.h"

namespace store {

enum class ProfileEncoding { kCodePage, kUtf8, kUtf16Le, kUtf16Be };

// The encoding the byte order mark at the start of `bytes` names.
ProfileEncoding DetectProfileEncoding(std::string_view bytes);

// The bytes of the mark that begins a file of this encoding (none for code
// page 936).
std::string_view ByteOrderMark(ProfileEncoding encoding);

// The lines of a file as text: the bytes after the mark, in code page 936 or
// UTF-8; a UTF-16 file is turned into UTF-8 in `decoded` (used for UTF-16
// only) and `*lines` points there. False for UTF-16 that does not convert.
bool ProfileLinesText(std::string_view bytes, ProfileEncoding encoding, text::Text* decoded,
                      std::string_view* lines);

// A name or value between the text of a file (UTF-8 when `utf8`) and code
// page 936. False when it does not convert; such a name matches nothing and
// such a value reads as missing.
bool FromFileText(bool utf8, std::string_view v, text::Text* out);
bool ToFileText(bool utf8, std::string_view v, text::Text* out);

// The rewritten lines of a file (code page 936 or UTF-8) as the bytes of a
// file of `encoding`, in place: the mark put back, UTF-16 encoded again. A
// code-page file whose first line happens to begin with the bytes of a mark
// gets an empty line in front, or it would turn into UTF-8 or UTF-16. False
// when the text does not convert.
bool EncodeProfileFile(ProfileEncoding encoding, text::Text* text);

}  // namespace store
