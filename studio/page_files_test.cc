// The embedded page: every file index.html refers to is in the table, with
// the content type a browser needs to use it.
#include "studio/page_files.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string>

namespace studio {
namespace {

// Indexes the table by path; a path listed twice keeps only its later row, so the count checks
// below see at most one entry per path.
std::map<std::string, const PageFile*> FilesByPath() {
  std::map<std::string, const PageFile*> files;
  for (std::size_t i = 0; i < PageFileCount(); ++i) files[PageFiles()[i].path] = &PageFiles()[i];
  return files;
}

TEST(PageFilesTest, EveryFileTheIndexRefersToIsEmbeddedWithItsType) {
  const auto files = FilesByPath();
  ASSERT_EQ(files.count("/index.html"), 1u);
  const PageFile& index = *files.at("/index.html");
  EXPECT_STREQ(index.content_type, "text/html; charset=utf-8");
  const std::string html(reinterpret_cast<const char*>(index.data), index.size);
  const std::map<std::string, std::string> kTypes = {
      {".js", "text/javascript; charset=utf-8"}, {".css", "text/css; charset=utf-8"}, {".svg", "image/svg+xml"}};
  // Captures each double-quoted src or href value. A value holding '#' does not match at all, so
  // links with a fragment are not checked.
  const std::regex reference(R"re((?:src|href)="([^"#]*)")re");
  int references = 0;
  for (std::sregex_iterator it(html.begin(), html.end(), reference), end; it != end; ++it) {
    const std::string path = (*it)[1];
    SCOPED_TRACE(path);
    ASSERT_EQ(files.count(path), 1u) << "not embedded";
    // The expected type comes from the text after the last '.'. An extension outside kTypes, or a
    // path with no '.', makes at() or substr throw and fails the test.
    EXPECT_EQ(files.at(path)->content_type, kTypes.at(path.substr(path.rfind('.'))));
    EXPECT_GT(files.at(path)->size, 0u);
    ++references;
  }
  EXPECT_GT(references, 0);
}

}  // namespace
}  // namespace studio
