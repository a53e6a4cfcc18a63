// The choice labels of a text, in GBK or UTF-8.
#include "story/choice_labels.h"

#include "term/encoding.h"

namespace story {
namespace {

// 【 and 】, and the full-width digit zero (the others follow it), in each
// encoding.
struct Spelling {
  std::string_view open, close, zero;
};
constexpr Spelling kGbk{"\xA1\xBE", "\xA1\xBF", "\xA3\xB0"};
constexpr Spelling kUtf8{"\xE3\x80\x90", "\xE3\x80\x91", "\xEF\xBC\x90"};

std::size_t CharSize(std::string_view text, std::size_t at, bool utf8) {
  if (!utf8) return term::GbkCharSize(text, at);
  const std::size_t n = term::Utf8CharSize(text, at);
  return n == 0 ? 1 : n;
}

// The digit at `at` ('0'–'9'), its size and width; 0 when there is none.
char DigitAt(std::string_view text, std::size_t at, const Spelling& s, std::size_t* size, bool* full_width) {
  if (at >= text.size()) return 0;
  if (text[at] >= '0' && text[at] <= '9') {
    *size = 1;
    *full_width = false;
    return text[at];
  }
  // The full-width digits differ from zero in their last byte alone.
  const std::string_view head = s.zero.substr(0, s.zero.size() - 1);
  if (text.compare(at, head.size(), head) != 0 || at + s.zero.size() > text.size()) return 0;
  const int offset = static_cast<unsigned char>(text[at + head.size()]) - static_cast<unsigned char>(s.zero.back());
  if (offset < 0 || offset > 9) return 0;
  *size = s.zero.size();
  *full_width = true;
  return static_cast<char>('0' + offset);
}

}  // namespace

std::vector<ChoiceLabel> FindChoiceLabels(std::string_view text, bool utf8) {
  const Spelling& s = utf8 ? kUtf8 : kGbk;
  std::vector<ChoiceLabel> labels;
  for (std::size_t i = 0; i < text.size(); i += CharSize(text, i, utf8)) {
    if (text.compare(i, s.open.size(), s.open) != 0) continue;
    ChoiceLabel label;
    label.begin = i;
    label.digit_begin = i + s.open.size();
    std::size_t size = 0;
    label.choice = DigitAt(text, label.digit_begin, s, &size, &label.full_width);
    if (label.choice == 0) continue;
    label.digit_end = label.digit_begin + size;
    if (text.compare(label.digit_end, s.close.size(), s.close) != 0) continue;
    label.end = label.digit_end + s.close.size();
    labels.push_back(label);
  }
  return labels;
}

std::string LabelDigit(char choice, bool full_width, bool utf8) {
  if (!full_width) return std::string(1, choice);
  std::string digit((utf8 ? kUtf8 : kGbk).zero);
  digit.back() = static_cast<char>(digit.back() + (choice - '0'));
  return digit;
}

}  // namespace story
