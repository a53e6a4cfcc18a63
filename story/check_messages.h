// The checker's messages: one table with a row per stable code (and a row per
// further wording where one code has more than one), each with its severity,
// its Chinese and English text and the names of the values that fill the
// text's {placeholders}. The reporting code names only the row and the values.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "term/language.h"

namespace story {

enum class Severity { kError, kWarning, kNote };
using term::Language;

struct Diagnostic {
  std::string file;  // as the operator named it
  int line = 1;
  Severity severity = Severity::kError;
  std::string code;     // E/W/N and three digits; listed in the operator guide
  std::string message;  // UTF-8
};

struct MessageRow {
  // The stable code ("W010"), or the code, "/" and a name for a further
  // wording of the same code ("E111/root").
  const char* key;
  Severity severity;
  const char* values;  // the names of the values in the order they are given, separated by spaces
  const char* zh;      // UTF-8, with {name} where a value goes
  const char* en;
};

const std::vector<MessageRow>& MessageTable();

// The code of a row's key: the key without its "/name".
std::string_view CodeOf(std::string_view key);

// "error", "warning" or "note".
const char* SeverityName(Severity severity);

// The diagnostic of row `key` with `values` (UTF-8, in the row's order) put
// into the text of `language`. An unknown key or a wrong number of values is
// a fault of the program: std::logic_error.
Diagnostic MakeDiagnostic(const std::string& file, int line, std::string_view key, Language language,
                          const std::vector<std::string>& values = {});

// "file:line: error|warning|note CODE: message"
std::string FormatDiagnostic(const Diagnostic& d);

}  // namespace story
