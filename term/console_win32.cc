// On Windows: a console window is written and read in wide characters
// (WriteConsoleW, ReadConsoleW), which show and take Chinese whatever the
// console's code page; bytes in a code page would be unreadable in a console
// that is not set to 936.
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "term/console.h"

namespace term {
namespace {

// The console window behind a standard handle, or null for a file or a pipe.
HANDLE ConsoleOf(DWORD standard_handle) {
  const HANDLE h = GetStdHandle(standard_handle);
  DWORD mode = 0;
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) ? h : nullptr;
}

std::wstring Wide(std::string_view utf8) {
  std::wstring wide;
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return wide;
  wide.resize(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

std::string Utf8(const std::wstring& wide) {
  std::string utf8;
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return utf8;
  utf8.resize(static_cast<std::size_t>(n));
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &utf8[0], n, nullptr, nullptr);
  return utf8;
}

}  // namespace

bool WriteToConsole(std::FILE* f, std::string_view utf8) {
  const HANDLE console = ConsoleOf(f == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  if (console == nullptr) return false;
  std::fflush(f);  // bytes the C runtime still holds come first
  const std::wstring wide = Wide(utf8);
  // In pieces: old consoles refuse very long writes.
  constexpr std::size_t kPiece = 8192;
  for (std::size_t at = 0; at < wide.size();) {
    DWORD written = 0;
    const DWORD n = static_cast<DWORD>(std::min(kPiece, wide.size() - at));
    if (!WriteConsoleW(console, wide.data() + at, n, &written, nullptr) || written == 0) break;
    at += written;
  }
  return true;
}

ConsoleLine ReadFromConsole(std::string* utf8) {
  const HANDLE console = ConsoleOf(STD_INPUT_HANDLE);
  if (console == nullptr) return ConsoleLine::kNotConsole;
  std::wstring line;
  wchar_t buffer[512];
  for (;;) {
    DWORD read = 0;
    if (!ReadConsoleW(console, buffer, static_cast<DWORD>(std::size(buffer)), &read, nullptr) || read == 0) {
      if (line.empty()) return ConsoleLine::kEnd;
      break;
    }
    line.append(buffer, read);
    if (line.back() == L'\n') break;
  }
  while (!line.empty() && (line.back() == L'\n' || line.back() == L'\r')) line.pop_back();
  // Ctrl-Z at the start of a line ends the input, as it does for a program
  // that reads bytes.
  if (!line.empty() && line[0] == L'\x1A') return ConsoleLine::kEnd;
  *utf8 = Utf8(line);
  return ConsoleLine::kLine;
}

}  // namespace term
