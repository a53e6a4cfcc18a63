// Messages in tables: each row has a key, the names of the values it takes,
// and its text in each language with {name} where a value goes. What the
// checker and veldrin play say stands in such tables; this is where a row's
// text is filled.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "term/language.h"

namespace term {

// One message: a key, the names of its values (separated by spaces), and its
// text in each language (UTF-8) with {name} where a value goes.
struct Message {
  const char* key;
  const char* values;
  const char* zh;
  const char* en;
};

// `pattern` with each {name} replaced by the value of that name, `names`
// naming the values in their order as Message::values does. A "{" without a
// "}" after it is text. An unknown name or a wrong number of values is a
// fault of the program: std::logic_error.
std::string FillPattern(std::string_view pattern, std::string_view names, const std::vector<std::string>& values);

// The text of `message` in `language`, filled.
std::string FillMessage(const Message& message, Language language, const std::vector<std::string>& values = {});

// The rows of a table, to go through them all (a table's own tests).
struct MessageRows {
  const Message* first;
  std::size_t count;
  const Message* begin() const { return first; }
  const Message* end() const { return first + count; }
};

// What is wrong with a row, for the tests of a table: a text that names a
// value the row does not have, or leaves out one that it has. Empty when
// nothing is.
std::string RowFault(const Message& row);

// FindMessage's failure: std::logic_error naming the key.
[[noreturn]] void ThrowNoMessage(std::string_view key);

// The row of `key` in a table: any sequence of rows with a `key` member
// (term::Message, or a table's own kind of row). No such row is a fault of
// the program: std::logic_error.
template <typename Table>
const auto& FindMessage(const Table& table, std::string_view key) {
  for (const auto& row : table)
    if (key == row.key) return row;
  ThrowNoMessage(key);
}

}  // namespace term
