// What veldrin play says, from one table of messages with a Chinese and an
// English text each (play_messages.cc): the host's notes and errors, the
// transcript's own words, and the command's help.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/messages.h"

namespace tools {

// The text of row `key`, filled with `values` (UTF-8, in the row's order), in
// the language play speaks: Chinese, which its transcripts and the studio's
// playtests expect; no option chooses the English texts yet.
std::string PlayText(std::string_view key, const std::vector<std::string>& values = {});

// Every row of the table.
term::MessageRows PlayMessages();

}  // namespace tools
