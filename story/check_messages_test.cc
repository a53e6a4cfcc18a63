// The checker's message tables: every row fills its texts with exactly the
// values it names, a diagnostic's code letter is its severity, and the
// operator guide's list of codes has the same codes with the same
// severities.
#include "story/check_messages.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "story/report_messages.h"

namespace story {
namespace {

std::set<std::string> Placeholders(const std::string& text) {
  std::set<std::string> names;
  const std::regex placeholder("\\{([a-z_]+)\\}");
  for (std::sregex_iterator it(text.begin(), text.end(), placeholder), end; it != end; ++it) names.insert((*it)[1]);
  return names;
}

std::set<std::string> Declared(const std::string& values) {
  std::set<std::string> names;
  std::istringstream words(values);
  for (std::string name; words >> name;) names.insert(name);
  return names;
}

TEST(CheckMessages, EveryRowIsWellFormed) {
  const std::map<char, Severity> severity_of_letter = {
      {'E', Severity::kError}, {'W', Severity::kWarning}, {'N', Severity::kNote}};
  std::set<std::string> keys;
  for (const MessageRow& row : MessageTable()) {
    const std::string key = row.key;
    EXPECT_TRUE(keys.insert(key).second) << key << " twice";
    EXPECT_TRUE(std::regex_match(key, std::regex("[EWN][0-9]{3}(/[a-z_]+)?"))) << key;
    EXPECT_EQ(severity_of_letter.at(key[0]), row.severity) << key;
    EXPECT_EQ(Declared(row.values), Placeholders(row.zh)) << key << " (Chinese)";
    EXPECT_EQ(Declared(row.values), Placeholders(row.en)) << key << " (English)";
  }
}

TEST(CheckMessages, FillsTheValuesInTheirOrder) {
  const Diagnostic d = MakeDiagnostic("a.ini", 7, "W011", Language::kEnglish, {"\"k\"", "[1]", "3"});
  EXPECT_EQ("W011", d.code);
  EXPECT_EQ(Severity::kWarning, d.severity);
  EXPECT_EQ("key \"k\" repeated in [1]: the plugins read the value on line 3", d.message);
  EXPECT_EQ("E111", MakeDiagnostic("a.ini", 1, "E111/root", Language::kChinese, {"[2]"}).code);
  EXPECT_THROW(MakeDiagnostic("a.ini", 1, "W011", Language::kEnglish, {"\"k\""}), std::logic_error);
  EXPECT_THROW(MakeDiagnostic("a.ini", 1, "W999", Language::kEnglish), std::logic_error);
}

// The report's words beside the diagnostics: the same for their table.
TEST(ReportMessages, EveryRowIsWellFormed) {
  std::set<std::string> keys;
  for (const term::Message& row : ReportMessages()) {
    EXPECT_TRUE(keys.insert(row.key).second) << row.key << " twice";
    EXPECT_EQ("", term::RowFault(row));
  }
}

// The guide lists each code in a row "| CODE | severity | meaning |".
TEST(CheckMessages, TheGuideListsTheSameCodesAndSeverities) {
  std::ifstream in(GUIDE);
  ASSERT_TRUE(in) << GUIDE;
  std::map<std::string, std::string> guide;
  const std::regex row("\\| ([EWN][0-9]{3}) \\| ([a-z]+) \\| .*");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, m, row)) {
      EXPECT_TRUE(guide.emplace(m[1], m[2]).second) << m[1] << " twice in the guide";
    }
  }

  std::map<std::string, std::string> table;
  for (const MessageRow& row : MessageTable()) table.emplace(CodeOf(row.key), SeverityName(row.severity));
  // Code by code, so that a failure names the code.
  std::set<std::string> codes;
  for (const auto& [code, severity] : table) codes.insert(code);
  for (const auto& [code, severity] : guide) codes.insert(code);
  for (const std::string& code : codes)
    EXPECT_EQ(table.count(code) ? table[code] : "(not in the table)", guide.count(code) ? guide[code] : "(not in the guide)")
        << code;
}

}  // namespace
}  // namespace story
