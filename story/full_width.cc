// The full-width forms of GBK that Chinese input methods type.
#include "story/full_width.h"

#include "store/profile_lines.h"
#include "term/encoding.h"

namespace story {

// Steps one GBK character at a time, so a match never starts on the second byte of a character.
// Returns the byte offset of the first match, or npos.
std::size_t FindCharacter(std::string_view gbk, std::string_view character) {
  for (std::size_t i = 0; i < gbk.size(); i += term::GbkCharSize(gbk, i))
    if (gbk.compare(i, character.size(), character) == 0) return i;
  return std::string_view::npos;
}

// Drops every full-width space and keeps every other character whole, half-width blanks included.
std::string WithoutFullWidthSpaces(std::string_view gbk) {
  std::string out;
  for (std::size_t i = 0; i < gbk.size(); i += term::GbkCharSize(gbk, i))
    if (gbk.substr(i, term::GbkCharSize(gbk, i)) != kFullWidthSpace) out += gbk.substr(i, term::GbkCharSize(gbk, i));
  return out;
}

// Maps the GBK pair A3 B0 to A3 B9 onto '0' to '9'; for example, A3 B2 becomes '2'. `found` tells
// whether any pair was mapped.
std::string FoldFullWidthDigits(std::string_view gbk, bool* found) {
  std::string out;
  *found = false;
  for (std::size_t i = 0; i < gbk.size(); i += term::GbkCharSize(gbk, i)) {
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (term::GbkCharSize(gbk, i) == 2 && c == 0xA3 && gbk[i + 1] >= '\xB0' && gbk[i + 1] <= '\xB9') {
      out += static_cast<char>('0' + (gbk[i + 1] - '\xB0'));
      *found = true;
    } else {
      out += gbk.substr(i, term::GbkCharSize(gbk, i));
    }
  }
  return out;
}

// Accepts a line that opens with any of the three opening brackets and closes with any of the
// three closing ones, even a mixed pair. The rebuilt header trims its inner blanks and folds
// full-width digits, so 【１２】 gives [12].
bool FullWidthHeader(std::string_view line, std::string* fixed) {
  static constexpr std::string_view kOpen[] = {"[", "\xA1\xBE", "\xA3\xDB"};   // [ 【 ［
  static constexpr std::string_view kClose[] = {"]", "\xA1\xBF", "\xA3\xDD"};  // ] 】 ］
  std::size_t last = 0;
  // `last` is the offset of the last character; 0 means the line holds at most one character.
  for (std::size_t i = 0; i < line.size(); i += term::GbkCharSize(line, i)) last = i;
  if (last == 0) return false;  // not two characters
  const std::string_view first_character = line.substr(0, term::GbkCharSize(line, 0));
  const std::string_view last_character = line.substr(last);
  int open = -1, close = -1;
  for (int k = 0; k < 3; ++k) {
    if (first_character == kOpen[k]) open = k;
    if (last_character == kClose[k]) close = k;
  }
  // A pair of half-width brackets is an ordinary header, not a full-width one.
  if (open < 0 || close < 0 || (open == 0 && close == 0)) return false;
  bool digits = false;
  const std::string_view inner = line.substr(first_character.size(), last - first_character.size());
  *fixed = "[" + FoldFullWidthDigits(store::TrimProfileBlanks(inner), &digits) + "]";
  return true;
}

// Drops ASCII blanks and full-width spaces, and shifts A3 A1 to A3 FE down by 0x80 to ASCII, so A3
// B1 becomes '1'. Two texts with equal loose forms differ only in blanks or full-width forms.
std::string LooseForm(std::string_view gbk) {
  std::string out;
  for (std::size_t i = 0; i < gbk.size();) {
    const unsigned char c = static_cast<unsigned char>(gbk[i]);
    if (term::GbkCharSize(gbk, i) == 2) {
      const unsigned char d = static_cast<unsigned char>(gbk[i + 1]);
      if (c == 0xA1 && d == 0xA1) {
        // the full-width space
      } else if (c == 0xA3 && d >= 0xA1 && d <= 0xFE) {
        out += static_cast<char>(d - 0x80);
      } else {
        out += gbk.substr(i, 2);
      }
      i += 2;
      continue;
    }
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += static_cast<char>(c);
    ++i;
  }
  return out;
}

}  // namespace story
