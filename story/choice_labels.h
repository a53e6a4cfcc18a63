// The labels by which a node's text offers its choices to the group:
// 【1】走【2】停. A label is 【, one digit (ASCII, or full-width as input
// methods type it: 【１】) and 】, with nothing between; the digit is the
// choice it stands for. The plugins never read labels: the checker compares
// them with the node's children, and the studio's edits renumber them with
// the choices.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace story {

struct ChoiceLabel {
  std::size_t begin = 0, end = 0;             // the label's bytes, brackets included
  std::size_t digit_begin = 0, digit_end = 0;  // its digit's bytes
  bool full_width = false;
  char choice = '0';  // the digit as ASCII, '0'–'9'
};

// The labels of `text` in order, walked by characters so that no byte inside
// a character is taken for a bracket or a digit. `utf8`: the text is UTF-8
// (a story file saved with a byte order mark), else GBK.
std::vector<ChoiceLabel> FindChoiceLabels(std::string_view text, bool utf8);

// The digit of `choice` ('0'–'9') as a label spells it: ASCII, or
// full-width in GBK or UTF-8.
std::string LabelDigit(char choice, bool full_width, bool utf8);

}  // namespace story
