// What the tools print, composed in UTF-8, and what they read from the
// terminal. A console window gets wide characters, which show Chinese
// whatever its code page; a file or a pipe gets bytes in the terminal's
// encoding (--encoding).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "term/encoding.h"

namespace term {

void SetTerminal(Terminal terminal);
Terminal CurrentTerminal();

// Writes to standard output or standard error and flushes at once, so that
// texts from the host library and from the tool itself keep their order.
void Say(std::string_view utf8);
void SayError(std::string_view utf8);

// UTF-8 that is data for another program (the map's DOT): a console window
// shows it, a file or a pipe gets the UTF-8 bytes whatever --encoding says.
void SayData(std::string_view utf8);

// One line from standard input without its line break, as UTF-8: typed into
// a console window, or bytes in the terminal's encoding. False at the end.
bool ReadTerminalLine(std::string* utf8);

// Platform part: writes `utf8` to `f` with the console's wide-character
// output when `f` is a console window; false, with nothing written, when it
// is a file or a pipe.
bool WriteToConsole(std::FILE* f, std::string_view utf8);

// Platform part: one line typed into the console window on standard input.
enum class ConsoleLine { kLine, kEnd, kNotConsole };
ConsoleLine ReadFromConsole(std::string* utf8);

}  // namespace term
