// The checker's words beside its diagnostics: the summary of a story with
// its paths, the line of a clean file, and how messages show characters that
// cannot be seen. One table (report_messages.cc) with a Chinese and an
// English text a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/language.h"
#include "term/messages.h"

namespace story {

// The text of row `key` in `language`, filled with `values` (UTF-8, in the
// row's order). An unknown key or a wrong number of values is a fault of the
// program: std::logic_error.
std::string ReportText(std::string_view key, term::Language language, const std::vector<std::string>& values = {});

// Every row of the table.
term::MessageRows ReportMessages();

}  // namespace story
