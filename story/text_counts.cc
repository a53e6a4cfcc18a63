// The counts of a text, through its Unicode code points.
#include "story/text_counts.h"

#include <algorithm>
#include <string>

#include "term/encoding.h"

namespace story {
namespace {

// Inclusive bounds of one run of code points. The table below is sorted ascending and its runs do
// not overlap, which IsPunctuationOrBlank relies on to stop early.
struct Range {
  std::uint32_t first, last;
};

// In order; see IsPunctuationOrBlank.
constexpr Range kPunctuationOrBlank[] = {
    {0x00, 0x20},     {0x21, 0x2F},     {0x3A, 0x40},     {0x5B, 0x60},     {0x7B, 0x7F},     {0xA0, 0xA0},
    {0xB7, 0xB7},     {0x2000, 0x200B}, {0x2010, 0x205E}, {0x3000, 0x3004}, {0x3008, 0x3020}, {0x302A, 0x3037},
    {0x303B, 0x303F}, {0x30FB, 0x30FB}, {0xFE10, 0xFE19}, {0xFE30, 0xFE6B}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40},
    {0xFF5B, 0xFF65}, {0xFFE0, 0xFFEE},
};

// The code point of the UTF-8 character of `size` bytes at `at`.
std::uint32_t CodePoint(std::string_view utf8, std::size_t at, std::size_t size) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(utf8[at + k]); };
  if (size == 1) return byte(0);
  // The lead byte keeps its low 7 − size bits and each continuation byte adds six. For example, C3
  // A9 gives 0xC3 & 0x1F = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
  std::uint32_t point = byte(0) & (0xFF >> (size + 1));
  for (std::size_t k = 1; k < size; ++k) point = (point << 6) | (byte(k) & 0x3F);
  return point;
}

}  // namespace

bool IsPunctuationOrBlank(std::uint32_t code_point) {
  for (const Range& r : kPunctuationOrBlank) {
    // Since the runs ascend, a code point below this run's first lies in a gap, and no later run
    // can hold it. For example, 0x41 passes the first three runs and stops at {0x5B, 0x60}: it is
    // not punctuation.
    if (code_point < r.first) return false;
    if (code_point <= r.last) return true;
  }
  return false;
}

bool IsPunctuationOrBlankAt(std::string_view gbk, std::size_t at) {
  const std::size_t size = term::GbkCharSize(gbk, at);
  // A one-byte character is taken as its own code point, with no conversion.
  if (size == 1) return IsPunctuationOrBlank(static_cast<unsigned char>(gbk[at]));
  std::string utf8;
  // A character that does not convert, or converts to nothing, counts as 字, as the header
  // promises.
  if (!term::GbkToUtf8(gbk.substr(at, size), &utf8) || utf8.empty()) return false;
  return IsPunctuationOrBlank(CodePoint(utf8, 0, term::Utf8CharSize(utf8, 0)));
}

TextCounts CountConverted(std::string_view utf8, std::size_t gbk_bytes) {
  TextCounts counts;
  counts.bytes = gbk_bytes;
  for (std::size_t i = 0, size = 0; i < utf8.size(); i += size) {
    // Forcing at least one byte makes the loop always advance, even where no character size is
    // found at `i`.
    size = std::max<std::size_t>(term::Utf8CharSize(utf8, i), 1);
    ++counts.characters;
    if (!IsPunctuationOrBlank(CodePoint(utf8, i, size))) ++counts.zi;
  }
  return counts;
}

TextCounts CountText(std::string_view gbk) {
  // One conversion of the whole text: a story's every text is counted at once.
  std::string utf8;
  // Fast path: one conversion of the whole text. Only when that fails does the count fall back to
  // converting each GBK character on its own.
  if (term::GbkToUtf8(gbk, &utf8)) return CountConverted(utf8, gbk.size());
  TextCounts counts;
  counts.bytes = gbk.size();
  // Fallback: each GBK character is counted, and IsPunctuationOrBlankAt converts it by itself. A
  // byte that begins no character still counts once.
  for (std::size_t i = 0; i < gbk.size(); i += term::GbkCharSize(gbk, i)) {
    ++counts.characters;
    if (!IsPunctuationOrBlankAt(gbk, i)) ++counts.zi;
  }
  return counts;
}

}  // namespace story
