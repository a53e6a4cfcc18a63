// The counts of texts worked out by hand: characters, 字 (neither
// punctuation nor blank) and GBK bytes; and where the punctuation rule draws
// its lines (symbols and the CJK block's own 字 are 字).
#include "story/text_counts.h"

#include <gtest/gtest.h>

#include <string>

#include "term/encoding.h"
#include "tests/support/bytes.h"

namespace story {
namespace {

using test_support::Gbk;

TEST(TextCounts, AsChineseWritersCount) {
  struct Case {
    std::string gbk;
    std::size_t characters, zi, bytes;
  };
  const Case cases[] = {
      {"", 0, 0, 0},
      {Gbk(u8"你好，世界。"), 6, 4, 12},
      // Labels: the brackets are punctuation, the digits are not.
      {Gbk(u8"【1】走【２】停"), 8, 4, 15},
      {"Hello, world!", 13, 10, 13},
      // Quotation marks, dashes and the ellipsis of Chinese text.
      {Gbk(u8"“走吧，”他说——“快点……”"), 15, 6, 30},
      // Full-width letters and digits are 字, full-width punctuation and the
      // ideographic space are not.
      {Gbk(u8"１２３ＡＢ！？　"), 8, 5, 16},
      {Gbk(u8"奥黛丽·赫本"), 6, 5, 12},
      {"a b\tc", 5, 3, 5},
      {Gbk(u8"￥100"), 4, 3, 5},
      // Characters of the CJK punctuation block that are written as 字, and
      // symbols, count.
      {Gbk(u8"〇々★→"), 4, 4, 8},
      // A byte that begins no character: one character of 字.
      {"a\xFF", 2, 2, 2},
  };
  for (const Case& c : cases) {
    const TextCounts counts = CountText(c.gbk);
    const std::string shown = term::ShowGbk(c.gbk);
    EXPECT_EQ(counts.characters, c.characters) << shown;
    EXPECT_EQ(counts.zi, c.zi) << shown;
    EXPECT_EQ(counts.bytes, c.bytes) << shown;
  }
}

TEST(TextCounts, OneCharacterAtATimeAgreesWithTheWholeText) {
  const std::string text = Gbk(u8"“走吧，”他说。【1】ok！　〇·~");
  std::size_t zi = 0;
  for (std::size_t i = 0; i < text.size(); i += term::GbkCharSize(text, i)) zi += IsPunctuationOrBlankAt(text, i) ? 0 : 1;
  EXPECT_EQ(zi, CountText(text).zi);
  EXPECT_EQ(zi, 8u);  // 走吧他说1ok〇
}

}  // namespace
}  // namespace story
