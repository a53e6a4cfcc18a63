// Windows: file names are code-page-936 texts already.
#include "store/file_name.h"

namespace store {

const char kDirectorySeparator = '\\';

std::size_t LastDirectorySeparator(std::string_view path) {
  std::size_t last = std::string_view::npos;
  // A lead byte steps two, so a 0x5C second byte is skipped: in bytes a, lead, 0x5C, "\", b the
  // result is 3.
  for (std::size_t i = 0; i < path.size(); i += text::IsLeadByte(path[i]) ? 2 : 1)
    if (path[i] == kDirectorySeparator) last = i;
  return last;
}

// Paths are already code-page-936 here, so both directions copy the bytes.
text::Text NativeFileName(std::string_view gbk_path) { return text::Text(gbk_path.data(), gbk_path.size()); }

text::Text GbkFileName(std::string_view native_path) { return text::Text(native_path.data(), native_path.size()); }

}  // namespace store
