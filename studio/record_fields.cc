// Hex words, and rules made of them.
#include "studio/record_fields.h"

namespace studio {

std::string HexField(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  // Two digits per byte, high nibble first: "\x1f\xa0" becomes "1fa0".
  for (unsigned char b : bytes) out += {kDigits[b >> 4], kDigits[b & 15]};
  // Empty input gives "-", so no field is ever an empty word.
  return out.empty() ? "-" : out;
}

bool FromHexField(std::string_view hex, std::string* out) {
  out->clear();
  if (hex == "-") return true;
  // Only the lower-case digits that HexField writes are accepted; an odd count or an empty word is
  // refused.
  if (hex.empty() || hex.size() % 2 != 0) return false;
  const auto digit = [](char c) {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = digit(hex[i]), low = digit(hex[i + 1]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Splits at every single space: two spaces in a row yield an empty word, while a final space adds
// none.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  while (!line.empty()) {
    const std::size_t end = line.find(' ');
    words.push_back(line.substr(0, end));
    line.remove_prefix(end == std::string_view::npos ? line.size() : end + 1);
  }
  return words;
}

std::string RulesField(const PathRules& rules) {
  std::string out;
  for (const PathRule& r : rules)
    out += (out.empty() ? "" : ",") + HexField(r.from) + ":" + HexField(r.to) + ":" + (r.whole ? "1" : "0");
  return out.empty() ? "-" : out;
}

std::optional<PathRules> RulesFromField(std::string_view word) {
  PathRules rules;
  if (word == "-") return rules;
  while (!word.empty()) {
    const std::string_view rule = word.substr(0, word.find(','));
    word.remove_prefix(rule.size() < word.size() ? rule.size() + 1 : rule.size());
    const std::size_t a = rule.find(':'), b = rule.rfind(':');
    PathRule r;
    // a == b means the rule holds one colon or none. A third colon stays inside the middle part,
    // and FromHexField refuses it.
    if (a == b || !FromHexField(rule.substr(0, a), &r.from) || !FromHexField(rule.substr(a + 1, b - a - 1), &r.to))
      return std::nullopt;
    const std::string_view whole = rule.substr(b + 1);
    if (whole != "0" && whole != "1") return std::nullopt;
    r.whole = whole == "1";
    rules.push_back(std::move(r));
  }
  return rules;
}

}  // namespace studio
