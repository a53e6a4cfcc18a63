// What the commands that change stories and show their versions (veldrin
// edit, veldrin story and veldrin history) tell the operator besides the
// studio's refusals: one table of messages
// with a Chinese and an English text each (change_messages.cc).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/language.h"
#include "term/messages.h"

namespace tools {

// The text of row `key` in `language`, filled with `values` (UTF-8, in the
// row's order).
std::string ChangeText(std::string_view key, term::Language language, const std::vector<std::string>& values = {});

// Every row of the table.
term::MessageRows ChangeMessages();

}  // namespace tools
