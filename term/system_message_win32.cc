// On Windows: FormatMessageW, in the system's language, as UTF-8; the C
// runtime's strerror in the ANSI code page, converted.
#include <windows.h>

#include <cstring>

#include "term/encoding.h"
#include "term/system_message.h"

namespace term {

std::string SystemMessage(int code) {
  wchar_t* wide = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the buffer argument, hence the cast of &wide; n counts wide characters without the
  // terminating null, so the UTF-8 text carries none either.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                 nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
  std::string out;
  if (n > 0) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), nullptr, 0, nullptr, nullptr);
    out.resize(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(n), &out[0], size, nullptr, nullptr);
  }
  LocalFree(wide);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  // A code with no words gives an empty text, so code 5 without words would read "error 5".
  return out.empty() ? "error " + std::to_string(code) : out;
}

std::string ErrnoMessage(int code) { return Utf8FromArgument(std::strerror(code)); }

std::string SystemCallFailed(std::string_view call, int code) {
  return CallFailed(call, SystemMessage(code) + " (" + std::to_string(code) + ")");
}

}  // namespace term
