// On Windows: paths are wide; the texts are in the ANSI code page.
#include <windows.h>

#include "term/native_path.h"

namespace term {

std::filesystem::path PathFromText(const std::string& text) {
  std::wstring wide;
  // The first call, with no buffer, returns how many wide characters the text needs; the length is
  // passed explicitly, so no terminating null is counted or written.
  const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n > 0) {
    wide.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  }
  return std::filesystem::path(wide);
}

std::string TextFromPath(const std::filesystem::path& path) {
  const std::wstring wide = path.wstring();
  std::string text;
  // The same measure-then-convert in reverse; when the measure gives zero, as for an empty path or
  // a failed conversion, the text stays empty.
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n > 0) {
    text.resize(static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &text[0], n, nullptr, nullptr);
  }
  return text;
}

}  // namespace term
