// Filling messages: the values go where their names stand, whatever their
// order, and a row that does not fit its values is the program's fault.
#include "term/messages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace term {
namespace {

TEST(FillPattern, PutsEachValueWhereItsNameStands) {
  struct Case {
    std::string_view pattern, names;
    std::vector<std::string> values;
    std::string expected;
  };
  const Case cases[] = {
      {"", "", {}, ""},
      {"plain", "", {}, "plain"},
      {"{a} then {b}", "a b", {"1", "2"}, "1 then 2"},
      {"{b} before {a}", "a b", {"1", "2"}, "2 before 1"},
      {"{a}{a}", "a", {"x"}, "xx"},
      {"{a} unused b", "a b", {"1", "2"}, "1 unused b"},
      {u8"第 {line} 行", "line", {"{line}"}, u8"第 {line} 行"},  // a value is not filled again
      {"{a} then {", "a", {"1"}, "1 then {"},  // no "}" after "{": text
      {"a {", "", {}, "a {"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, FillPattern(c.pattern, c.names, c.values)) << c.pattern;
}

TEST(FillPattern, AWrongRowIsAFaultOfTheProgram) {
  EXPECT_THROW(FillPattern("{a}", "a b", {"1"}), std::logic_error);   // too few values
  EXPECT_THROW(FillPattern("{a}", "a", {"1", "2"}), std::logic_error);  // too many
  EXPECT_THROW(FillPattern("{c}", "a", {"1"}), std::logic_error);     // a name without a value
  EXPECT_THROW(FillPattern("{}", "", {}), std::logic_error);
}

constexpr Message kTable[] = {
    {"one", "n", u8"一个 {n}", "one {n}"},
    {"two", "", u8"两个", "two"},
};

TEST(FillMessage, FindsTheRowAndSpeaksItsLanguage) {
  EXPECT_EQ(u8"一个 7", FillMessage(FindMessage(kTable, "one"), Language::kChinese, {"7"}));
  EXPECT_EQ("one 7", FillMessage(FindMessage(kTable, "one"), Language::kEnglish, {"7"}));
  EXPECT_EQ("two", FillMessage(FindMessage(kTable, "two"), Language::kEnglish));
  EXPECT_THROW(FindMessage(kTable, "three"), std::logic_error);
  EXPECT_THROW(FindMessage(kTable, "on"), std::logic_error);
  EXPECT_THROW(FillMessage(kTable[0], Language::kEnglish), std::logic_error);
}

TEST(RowFault, NamesAValueThatATextLeavesOutOrLacks) {
  const Message good = {"good", "a b", u8"{b} 和 {a}，又是 {a}", "{a} and {b}"};
  EXPECT_EQ("", RowFault(good));
  EXPECT_EQ("", RowFault(kTable[1]));
  const Message rows[] = {
      {"unused", "a b", u8"{a}", "{a} {b}"},        // the Chinese text leaves b out
      {"undeclared", "a", u8"{a}", "{a} {c}"},      // the English text has a name the row lacks
      {"misspelt", "name", u8"{name}", "{nmae}"},
      {"none", "", u8"这里 {x}", "here"},
  };
  for (const Message& row : rows) EXPECT_NE("", RowFault(row)) << row.key;
}

}  // namespace
}  // namespace term
