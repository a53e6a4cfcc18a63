// How long a text of a story is, the ways that matter to its author: its
// characters, its 字 as Chinese writers count them (every character that is
// neither punctuation nor blank), and its GBK bytes against what the plugins
// read of a value; and the one rule of what is punctuation or blank, which
// the counts and the studio's whole-word search share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "store/profile.h"

namespace story {

// The most bytes of a value that the plugins read whole.
constexpr std::size_t kLongestValue = store::kProfileBufferSize - 1;

// The most characters one chat message can safely hold: a longer message may
// arrive cut short, or not at all.
constexpr std::size_t kLongestMessage = 4500;

struct TextCounts {
  std::size_t characters = 0;  // every character; a two-byte one is one
  std::size_t zi = 0;          // the characters that are neither punctuation nor blank
  std::size_t bytes = 0;       // in GBK
};

// Punctuation or blank, by Unicode code point:
// - blanks: the control characters, the space, the no-break space, the
//   spaces U+2000–U+200B and the ideographic space U+3000;
// - ASCII punctuation: !"#$%&'()*+,-./:;<=>?@[\]^_`{|}~ and the middle dot
//   U+00B7 (the 间隔号 of names);
// - general punctuation U+2010–U+205E (dashes, quotation marks, …, ※);
// - CJK punctuation: U+3001–U+303F (、。〈〉《》「」『』【】〔〕〖〗〜…), except
//   the characters written as 字 there: 々〆〇, the numerals 〡–〩 and 〸–〺;
//   and the katakana middle dot U+30FB, which some tables give for ·;
// - the vertical, compatibility and small forms U+FE10–U+FE19,
//   U+FE30–U+FE6B;
// - full-width forms' punctuation: the full-width forms of the ASCII
//   punctuation (！＂＃…～), the half-width CJK punctuation U+FF5F–U+FF65, and
//   the full-width signs U+FFE0–U+FFEE (￥, ￣ …).
// Letters, digits (full-width ones too) and every other character are 字.
bool IsPunctuationOrBlank(std::uint32_t code_point);

// The same for the GBK character at byte `at` of `gbk` (one byte, or a lead
// byte and the byte after it); a character without a Unicode form counts as
// no punctuation.
bool IsPunctuationOrBlankAt(std::string_view gbk, std::size_t at);

// The counts of a GBK text. A byte that begins no character counts as one
// character of 字.
TextCounts CountText(std::string_view gbk);

// The same for a GBK text of `gbk_bytes` bytes that converted to UTF-8 as a
// whole (`utf8`): for a caller that has the conversion already.
TextCounts CountConverted(std::string_view utf8, std::size_t gbk_bytes);

}  // namespace story
