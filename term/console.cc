// Standard output and standard error: the console window, or bytes in the
// terminal's encoding.
#include "term/console.h"

#include <iostream>

namespace term {
namespace {
// Shared by Write and ReadTerminalLine for a file or a pipe; kNative until SetTerminal changes it.
Terminal g_terminal = Terminal::kNative;

void Write(std::FILE* f, std::string_view utf8) {
  // A console window takes the text as wide characters, so the terminal's encoding plays no part
  // there.
  if (WriteToConsole(f, utf8)) return;
  const std::string bytes = ToTerminal(g_terminal, utf8);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
}
}  // namespace

void SetTerminal(Terminal terminal) { g_terminal = terminal; }
Terminal CurrentTerminal() { return g_terminal; }
void Say(std::string_view utf8) { Write(stdout, utf8); }
void SayError(std::string_view utf8) { Write(stderr, utf8); }

void SayData(std::string_view utf8) {
  if (WriteToConsole(stdout, utf8)) return;
  // A file or a pipe gets the UTF-8 bytes as they are, with no ToTerminal step.
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fflush(stdout);
}

bool ReadTerminalLine(std::string* utf8) {
  switch (ReadFromConsole(utf8)) {
    case ConsoleLine::kLine:
      return true;
    case ConsoleLine::kEnd:
      return false;
    case ConsoleLine::kNotConsole:
      break;
  }
  std::string bytes;
  if (!std::getline(std::cin, bytes)) return false;
  // A line read with a CR LF ending keeps its CR after getline, so the CR is dropped here and
  // never reaches the caller.
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  *utf8 = FromTerminal(g_terminal, bytes);
  return true;
}

}  // namespace term
