// Both handlers when the disk, the files or the configuration root fail them:
// every call still gives its defined reply, the process lives on, memory
// stays bounded, and no other group's state is lost or altered.
#include <errno.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "start/start_handler.h"
#include "step/step_handler.h"
#include "store/clock.h"
#include "store/profile_posix_calls.h"
#include "store/test_clock.h"
#include "tests/faults/fault_scenarios.h"
#include "tests/support/bytes.h"
#include "tests/support/game_files.h"
#include "tests/support/run_directory_fixture.h"

namespace fault_test {
namespace {

using game_texts::kDeathNotice;
using test_support::MainConfigFile;
using test_support::MainValue;
using test_support::ReadBytes;

std::string ToString(const frame::Result& r) { return r ? test_support::Own(*r) : "<missing>"; }

void ExpectEqual(const std::string& got, const std::string& want, const std::string& what) {
  EXPECT_EQ(got, want) << what;
}

// The handlers themselves, with a clock that moves on past the pause rule
// before every step.
class HandlerPlayer : public Player {
 public:
  explicit HandlerPlayer(store::TestClock& clock) : clock_(clock) {}
  std::string Start(const char* story, const char* group, const char* sender) override {
    text::Text m(story), t("2"), g(group), s(sender);
    return ToString(start::StartHandler(m, t, g, s));
  }
  std::string Step(const char* choice, const char* group) override {
    clock_.now += 3;
    text::Text c(choice), t("2"), g(group);
    return ToString(step::StepHandler(c, t, g));
  }

 private:
  store::TestClock& clock_;
};

class FaultTest : public testing::Test {
 protected:
  void SetUp() override {
    Prepare();
    store::SetClockForTesting(&clock_);
  }
  void TearDown() override {
    store::SetClockForTesting(nullptr);
    unsetenv("CQAPI_RECORD");
    std::filesystem::remove(record_);
  }

  // The game files and our host library, in the run directory as it is now.
  void Prepare() {
    WriteGameFiles();
    // Once loaded the library stays mapped: never write over it.
    std::filesystem::copy_file(HOST_LIBRARY_FILE, files_.directory() + "/cqapi.so",
                               std::filesystem::copy_options::skip_existing);
    // Beside the run directory, where a full disk cannot refuse it.
    record_ = files_.directory() + ".posted";
    setenv("CQAPI_RECORD", record_.c_str(), 1);
  }

  // A round of calls when no write reaches the disk: every reply is the one
  // of a successful write, and the file stays as it was.
  void PlayWithoutWrites() {
    const std::string before = ReadBytes(MainConfigFile());
    PlayCalls(player_, kRound, ExpectEqual);
    PlayCalls(player_, kNothingWritten, ExpectEqual);
    EXPECT_EQ(ReadBytes(MainConfigFile()), before);
    EXPECT_NE(ReadBytes(record_).find(std::string("n12 falls") + kDeathNotice), std::string::npos);
    // Nothing half-written is left beside the file either.
    for (const auto& entry : std::filesystem::directory_iterator(files_.directory() + "/config/Veldrin"))
      EXPECT_EQ(entry.path().filename().string().find(".writing"), std::string::npos) << entry.path();
  }

  test_support::RunDirectoryFixture files_;
  store::TestClock clock_;
  HandlerPlayer player_{clock_};
  std::string record_;
};

// A real full disk: a tmpfs of a few pages, filled up.
TEST_F(FaultTest, FullDisk) {
  if (mount("tmpfs", files_.directory().c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  Prepare();
  {
    std::ofstream filler(files_.directory() + "/filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) {
    }
  }
  // The last bytes of room: small files still fit in a page of their own.
  for (int i = 0; std::ofstream(files_.directory() + "/small" + std::to_string(i)).put('x').flush(); ++i) {
    if (i > 64) break;
  }
  PlayWithoutWrites();
  ASSERT_EQ(umount2(files_.directory().c_str(), MNT_DETACH), 0);
}

// The same with each system call of the writer failing in turn, and with a
// read-only file.
TEST_F(FaultTest, FailedWrites) {
  store::ProfileSystemCalls& calls = store::MutableProfileSystemCalls();
  const store::ProfileSystemCalls real = calls;
  struct Case {
    const char* what;
    std::function<void()> fail;
  };
  const Case cases[] = {
      {"no room", [&] { calls.write = [](int, const void*, size_t) -> ssize_t { return errno = ENOSPC, -1; }; }},
      {"short writes then no room",
       [&] {
         calls.write = [](int, const void*, size_t size) -> ssize_t {
           static int n = 0;
           return ++n % 3 == 0 ? (errno = ENOSPC, -1) : static_cast<ssize_t>(size > 7 ? 7 : size);
         };
       }},
      {"flush fails", [&] { calls.fsync = [](int) { return errno = EIO, -1; }; }},
      {"rename refused", [&] { calls.rename = [](const char*, const char*) { return errno = EACCES, -1; }; }},
      {"read-only file", [&] { ASSERT_EQ(chmod(MainConfigFile().c_str(), 0444), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    c.fail();
    PlayWithoutWrites();
    calls = real;
    chmod(MainConfigFile().c_str(), 0644);
  }
}

TEST_F(FaultTest, MissingConfigurationRoot) {
  std::filesystem::remove_all(files_.directory() + "/config");
  PlayCalls(player_, kWithoutRoot, ExpectEqual);
  EXPECT_FALSE(std::filesystem::exists(files_.directory() + "/config"));
}

TEST_F(FaultTest, StoryChangesInTheMiddleOfAGame) {
  for (const StoryChange& c : kStoryChanges) {
    SCOPED_TRACE(c.what);
    Prepare();
    const std::vector<std::string> others = OtherGroups("200");
    c.change(test_support::StoryFile("tale"));
    EXPECT_EQ(player_.Step("1", "200"), c.reply);
    EXPECT_EQ(MainValue("200", PROGRESS_KEY), c.progress);
    EXPECT_EQ(MainValue("200", STORY_KEY), "tale");
    EXPECT_EQ(OtherGroups("200"), others);
  }
}

// Binary garbage, alone and in front of real sections.
TEST_F(FaultTest, GarbageMainConfiguration) {
  const std::string garbage = WriteGarbageMainConfig(false);
  PlayCalls(player_, kOnGarbage, ExpectEqual);
  EXPECT_EQ(ReadBytes(MainConfigFile()), garbage);

  WriteGarbageMainConfig(true);
  PlayCalls(player_, kBehindGarbage, ExpectEqual);
  for (const Value& v : kValuesAfterBehindGarbage) EXPECT_EQ(MainValue(v.section, v.key), v.value) << v.section;
}

long PeakRssKiB() {
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A story of 50 MB whose nodes lie at its very end: the replies are right
// and the memory a call takes stays within a few times the file.
TEST_F(FaultTest, StoryOfFiftyMegabytes) {
  constexpr long kStoryBytes = 50L * 1024 * 1024;
  WriteLargeStory();
  const long before = PeakRssKiB();
  PlayCalls(player_, kInLargeStory, ExpectEqual);
  EXPECT_EQ(MainValue("100", PROGRESS_KEY), "11");
  const long grown_kib = PeakRssKiB() - before;
  EXPECT_LT(grown_kib * 1024, 5 * kStoryBytes) << "peak RSS grew by " << grown_kib << " KiB";
}

}  // namespace
}  // namespace fault_test
