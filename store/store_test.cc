// The game store over the native profile routines: paths, the read rules
// (leading bytes, empty names, the 10239-byte cut, empty values), writes and
// section deletes, on real files below a run directory of the test's own.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "store/store.h"
#include "tests/support/bytes.h"
#include "tests/support/run_directory_fixture.h"

namespace store {
namespace {

constexpr char kMainConfigUtf8[] = "\xE7\x94\x9F\xE5\xAD\x98\xE9\x85\x8D\xE7\xBD\xAE.ini";  // 生存配置.ini
constexpr char kGame[] = "\xBD\xF8\xD0\xD0\xB5\xC4\xD3\xCE\xCF\xB7";                        // 进行的游戏
constexpr char kProgress[] = "\xBD\xF8\xB6\xC8";                                               // 进度
constexpr char kTime[] = "\xCA\xB1\xBC\xE4";                                                   // 时间
constexpr char kAdmins[] = "\xC8\xBA\xC9\xFA\xB4\xE6\xC8\xA8\xCF\xDE\xB9\xDC\xC0\xED";       // 群生存权限管理
constexpr char kForest[] = "\xC9\xAD\xC1\xD6";                                                 // 森林

using test_support::Own;

// Members are initialised in declaration order. files_ comes first so that run_, root_ and main_
// are taken once the test's run directory exists and is in use.
class StoreTest : public ::testing::Test {
 protected:
  // Put and Get reach the main file's raw bytes past the store, so the expectations see exact line
  // ends and section order.
  void Put(const std::string& bytes) { test_support::WriteBytes(main_, bytes); }
  std::string Get() const { return test_support::ReadBytes(main_); }
  std::string Read(std::string_view section, std::string_view key) { return Own(ReadValue(main_, section, key)); }

  test_support::RunDirectoryFixture files_;
  const std::string run_ = files_.directory();
  const std::string root_ = run_ + "/config/Veldrin";
  const std::string main_ = Own(MainConfigPath());
};

TEST_F(StoreTest, PathsBelowTheRunDirectory) {
  EXPECT_EQ(main_, root_ + "/" + kMainConfigUtf8);
  EXPECT_EQ(Own(StoryPath(kForest)), root_ + "/\xE6\xA3\xAE\xE6\x9E\x97.ini");  // 森林.ini
  // An empty story name passes the name check and still yields a path of just ".ini".
  EXPECT_EQ(Own(StoryPath("")), root_ + "/.ini");
}

TEST_F(StoreTest, ReadRules) {
  // The main file holds an admin section and a group "100" whose progress key has an empty value.
  Put(std::string("[") + kAdmins + "]\r\n100=1|2\r\n[100]\r\n" + kGame + "=" + kForest + "\r\n" + kProgress +
      "=\r\n");
  struct Case {
    const char* what;
    std::string file, section, key, want;
  };
  // Each case's text is streamed with the failure, so a failing row names itself. The second row
  // mixes tab, CR, LF, 0x01 and 0x1F, all inside the skipped range.
  const Case cases[] = {
      {"present", main_, "100", kGame, kForest},
      {"leading blanks and control bytes skipped", " \t\r\n" + main_, "\x01 100", "\x1F " + std::string(kGame),
       kForest},
      {"empty value reads as missing", main_, "100", kProgress, ""},
      {"absent key", main_, "100", kTime, ""},
      {"absent section", main_, "200", kGame, ""},
      {"absent file", root_ + "/none.ini", "100", kGame, ""},
      {"empty key name", main_, "100", "", ""},
      {"key name of blanks only", main_, "100", " \t ", ""},
      {"empty section name", main_, "  ", kGame, ""},
      {"empty file name", " ", "100", kGame, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Own(ReadValue(c.file, c.section, c.key)), c.want) << c.what;
}

// The exact value fits, the 10240-byte one loses its last byte, and the wide one ends in a
// two-byte character that begins at byte 10238, so the whole character is dropped and 10238 bytes
// remain.
TEST_F(StoreTest, LongValuesAreCutAt10239Bytes) {
  const std::string exact(10239, 'a'), over(10240, 'b'), wide = std::string(10238, 'c') + "\xC4\xE3";
  WriteValue(main_, "1", "k", exact);
  WriteValue(main_, "2", "k", over);
  WriteValue(main_, "3", "k", wide);
  EXPECT_EQ(Read("1", "k"), exact);
  EXPECT_EQ(Read("2", "k"), over.substr(0, 10239));
  EXPECT_EQ(Read("3", "k"), wide.substr(0, 10238));  // never half a character
}

// The second write replaces "1" in place, and the file ends with a bare "key=" line that reads
// back as missing.
TEST_F(StoreTest, EmptyValueWrittenStaysAsAKeyAndReadsAsMissing) {
  WriteValue(main_, "100", kProgress, "1");
  WriteValue(main_, "100", kProgress, "");
  EXPECT_EQ(Get(), std::string("[100]\r\n") + kProgress + "=\r\n");
  EXPECT_EQ(Read("100", kProgress), "");
}

// Both groups are written after the admin section. Deleting "100" must leave the admin section and
// "[200]" with its keys in write order.
TEST_F(StoreTest, WritesCreateTheSectionAndDeleteKeepsTheOthers) {
  const std::string admins = std::string("[") + kAdmins + "]\r\n100=1|2\r\n";
  Put(admins);
  for (const char* group : {"100", "200"}) {
    WriteValue(main_, group, kGame, kForest);
    WriteValue(main_, group, kProgress, "1");
    WriteValue(main_, group, kTime, "2024\xC4\xEA");
  }
  DeleteSection(main_, "100");
  EXPECT_EQ(Get(), admins + "[200]\r\n" + kGame + "=" + kForest + "\r\n" + kProgress + "=1\r\n" + kTime +
                       "=2024\xC4\xEA\r\n");
  EXPECT_EQ(Read("100", kGame), "");
  EXPECT_EQ(Read(kAdmins, "100"), "1|2");
}

TEST_F(StoreTest, NothingIsWrittenWithoutTheConfigurationRoot) {
  // With the config folder gone, neither a write nor a delete may recreate it, and the stat below
  // must fail.
  ASSERT_EQ(std::system(("rm -rf '" + run_ + "/config'").c_str()), 0);
  WriteValue(main_, "100", kProgress, "1");
  DeleteSection(main_, "100");
  struct stat st;
  EXPECT_NE(stat((run_ + "/config").c_str(), &st), 0);
}

}  // namespace
}  // namespace store
