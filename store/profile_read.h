// What a read of the profile routines returns: the value of a key line as it
// comes back through a buffer of a given size, from a parsed layout or
// straight from the bytes of a file (the fast path of the native read).
#pragma once

#include <cstddef>
#include <string_view>

#include "store/profile_layout.h"
#include "text/text.h"

namespace store {

// What a read of `key` returns through a buffer of `buffer_size` bytes (code
// page 936): a value in matching quotes without them, at most
// buffer_size - 1 bytes and never half of a two-byte character; the empty
// text for a key without a value, and for a buffer of no bytes.
text::Text ProfileReadResult(const ProfileLayout& layout, const ProfileKeyLine& key, std::size_t buffer_size);

// The same read of `key` in `section` straight from the bytes of a file,
// without building the layout: the empty text when the section or the key is
// missing.
text::Text ReadProfileValue(std::string_view bytes, std::string_view section, std::string_view key,
                            std::size_t buffer_size);

}  // namespace store
