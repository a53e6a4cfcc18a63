// Why the studio refuses an operation or keeps a file read-only: a stable
// code and the values that fill its message, worded in studio/messages.cc.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "term/language.h"
#include "term/messages.h"

namespace studio {

using term::Language;

struct Problem {
  std::string code;               // "target_exists", …
  std::vector<std::string> args;  // UTF-8, in the order of its message's values
};

// The message for the operator, in `language`. A code without a message, or
// the wrong number of values, is a fault of the program: std::logic_error.
std::string Describe(const Problem& problem, Language language);

// The table of the messages, for its own tests.
term::MessageRows StudioMessages();

// The language a request asks for: English with "lang=en" in its query,
// else Chinese.
Language LanguageOf(const std::map<std::string, std::string>& query);

// What an API answers for a problem: {"error": {"code": …, "message": …}}.
std::string ErrorJson(const Problem& problem, Language language);

}  // namespace studio
