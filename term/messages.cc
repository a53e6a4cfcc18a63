// Filling a message's text with its values.
#include "term/messages.h"

#include <algorithm>
#include <stdexcept>

namespace term {
namespace {

// The names of a row's values, in their order.
std::vector<std::string_view> Names(std::string_view names) {
  // Splits at each single space: "story group" gives story and group, two spaces in a row give an
  // empty name, and an empty string gives no names.
  std::vector<std::string_view> out;
  while (!names.empty()) {
    const std::size_t space = names.find(' ');
    out.push_back(names.substr(0, space));
    // With no space left, the whole remainder is consumed, which ends the loop.
    names.remove_prefix(space == std::string_view::npos ? names.size() : space + 1);
  }
  return out;
}

// Walks `pattern`: each run of text goes to `text`, each {name} to `name`.
// A "{" without a "}" after it begins text to the end.
template <typename OnText, typename OnName>
void Walk(std::string_view pattern, OnText text, OnName name) {
  for (std::size_t i = 0; i < pattern.size();) {
    const std::size_t open = pattern.find('{', i);
    // Without a "{" the search for "}" is skipped and close stays npos, so the rest goes out as
    // text.
    const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
    if (close == std::string_view::npos) {
      text(pattern.substr(i));
      return;
    }
    // Text before a "{" is passed even when it is empty; for "Saved {story}." the calls are text
    // "Saved ", then name story, then text ".".
    text(pattern.substr(i, open - i));
    name(pattern.substr(open + 1, close - open - 1));
    i = close + 1;
  }
}

bool Has(const std::vector<std::string_view>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::string FillPattern(std::string_view pattern, std::string_view names, const std::vector<std::string>& values) {
  const std::vector<std::string_view> named = Names(names);
  // Values match names by position, so their counts must agree before any filling starts.
  if (named.size() != values.size())
    throw std::logic_error(std::to_string(values.size()) + " values for {" + std::string(names) + "}");
  std::string out;
  Walk(
      pattern, [&out](std::string_view text) { out += text; },
      [&](std::string_view name) {
        const auto at = std::find(named.begin(), named.end(), name);
        if (at == named.end()) throw std::logic_error("no value {" + std::string(name) + "}");
        // With names "story group" and values A and B, {group} is found at index 1 and gives B; a
        // pattern may use a name any number of times.
        out += values[static_cast<std::size_t>(at - named.begin())];
      });
  return out;
}

std::string FillMessage(const Message& message, Language language, const std::vector<std::string>& values) {
  try {
    return FillPattern(language == Language::kChinese ? message.zh : message.en, message.values, values);
  } catch (const std::logic_error& e) {
    // Rethrows the same error with the row's key in front, so the faulty row can be found.
    throw std::logic_error(std::string(message.key) + ": " + e.what());
  }
}

std::string RowFault(const Message& row) {
  const std::vector<std::string_view> names = Names(row.values);
  for (const char* text : {row.zh, row.en}) {
    std::vector<std::string_view> used;
    std::string fault;
    Walk(
        text, [](std::string_view) {},
        [&](std::string_view name) {
          used.push_back(name);
          // Only the first fault of a text is kept, but the walk still records every name the text
          // uses.
          if (fault.empty() && !Has(names, name)) fault = "{" + std::string(name) + "} is no value of the row";
        });
    for (std::string_view name : names)
      if (fault.empty() && !Has(used, name)) fault = "the value " + std::string(name) + " is left out";
    // The Chinese text is checked first, and the first text with a fault is reported, quoted
    // whole.
    if (!fault.empty()) return std::string(row.key) + ": " + fault + ": " + text;
  }
  return {};
}

void ThrowNoMessage(std::string_view key) { throw std::logic_error("no message " + std::string(key)); }

}  // namespace term
