// The playtest sessions with the real veldrin and plugins: the story the
// studio gives is the one played, and sessions end with their stage
// directories when idle, when too many run, and with the server.
#include "server/play_tests.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "term/encoding.h"

namespace server {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class PlayTestsTest : public testing::Test {
 protected:
  void SetUp() override {
    char work[] = "/tmp/play_tests_test.XXXXXX";
    ASSERT_NE(mkdtemp(work), nullptr);
    work_ = work;
    fs::copy(EXAMPLES, work_ / "run", fs::copy_options::recursive);
    fs::create_directory(work_ / "tmp");
    setenv("TMPDIR", (work_ / "tmp").c_str(), 1);
    ASSERT_TRUE(term::Utf8ToGbk(u8"[1]\r\n开始=还没存的开头【1】走\r\n结束=完\r\n[11]\r\n剧情=走到了头\r\n", &unsaved_));
  }
  void TearDown() override {
    unsetenv("TMPDIR");
    fs::remove_all(work_);
  }

  PlayTestSetup Options() {
    PlayTestSetup setup;
    setup.run_dir = (work_ / "run").string();
    setup.program = VELDRIN;
    setup.plugin_dir = fs::path(VELDRIN).parent_path().string();
    setup.story_bytes = [this](const std::string&) -> std::variant<std::string, studio::Problem> { return unsaved_; };
    return setup;
  }

  // A request through the one API, where the studio serves the playtests.
  json Post(PlayTests& play, const char* op, const json& body) {
    studio::Api api((work_ / "run").string());
    play.AddRoutes(api);
    const studio::ApiResponse answer = api.Handle({"POST", std::string("/api/play/") + op, {}, body.dump()});
    json result = json::parse(answer.body);
    result["status"] = answer.status;
    return result;
  }

  std::size_t Stages() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(work_ / "tmp"), fs::directory_iterator()));
  }

  fs::path work_;
  std::string unsaved_;
};

TEST_F(PlayTestsTest, PlaysTheBytesTheStudioGivesNotTheFile) {
  PlayTests play(Options());
  const json start = Post(play, "start", {{"story", u8"迷雾森林"}});
  ASSERT_EQ(start["status"], 200) << start.dump();
  EXPECT_EQ(start["events"], json::parse(u8R"([{"type":"reply","text":"还没存的开头【1】走","node":"1"},
                                               {"type":"at","node":"1"}])"));
  const json step = Post(play, "send", {{"session", start["session"]}, {"line", "1"}});
  // A node without choices is a dead end: the death notice from the node,
  // then the start again, where the group stands.
  EXPECT_EQ(step["events"], json::parse(u8R"([{"type":"post","text":"走到了头\n你已死亡，将返回初始位置","node":"11"},
                                              {"type":"reply","text":"还没存的开头【1】走","node":"1"},
                                              {"type":"at","node":"1"}])")) << step.dump();
}

// A stage is the operator's alone, and natively holds the program as a
// second name of the same file, not a copy of it per playtest.
TEST_F(PlayTestsTest, AStageIsPrivateAndHoldsNoCopyOfTheProgram) {
  PlayTests play(Options());
  Post(play, "start", {{"story", u8"迷雾森林"}});
  ASSERT_EQ(Stages(), 1u);
  const fs::path stage = fs::directory_iterator(work_ / "tmp")->path();
  EXPECT_EQ(fs::status(stage).permissions(), fs::perms::owner_all);
  struct stat program, staged;
  ASSERT_EQ(stat(VELDRIN, &program), 0);
  ASSERT_EQ(stat((stage / fs::path(VELDRIN).filename()).c_str(), &staged), 0);
  if (program.st_dev == staged.st_dev) {
    EXPECT_EQ(program.st_ino, staged.st_ino);
  }
}

TEST_F(PlayTestsTest, IdleSessionsEndWithTheirStages) {
  PlayTestSetup setup = Options();
  setup.idle = std::chrono::seconds(1);
  PlayTests play(setup);
  const json start = Post(play, "start", {{"story", u8"迷雾森林"}});
  ASSERT_EQ(Stages(), 1u);
  play.EndIdle();
  EXPECT_EQ(Stages(), 1u) << "ended before its time";
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  play.EndIdle();
  EXPECT_EQ(Stages(), 0u);
  EXPECT_EQ(Post(play, "send", {{"session", start["session"]}, {"line", "1"}})["status"], 404);
}

TEST_F(PlayTestsTest, OneSessionTooManyEndsTheOldest) {
  PlayTestSetup setup = Options();
  setup.sessions = 2;
  PlayTests play(setup);
  const json first = Post(play, "start", {{"story", u8"迷雾森林"}});
  const json second = Post(play, "start", {{"story", u8"迷雾森林"}});
  Post(play, "send", {{"session", first["session"]}, {"line", "1"}});
  Post(play, "start", {{"story", u8"迷雾森林"}});
  EXPECT_EQ(Stages(), 2u);
  EXPECT_EQ(Post(play, "send", {{"session", second["session"]}, {"line", "1"}})["status"], 404);
  EXPECT_EQ(Post(play, "send", {{"session", first["session"]}, {"line", "1"}})["status"], 200);
}

TEST_F(PlayTestsTest, TheServersEndEndsEverySession) {
  {
    PlayTests play(Options());
    Post(play, "start", {{"story", u8"迷雾森林"}});
    Post(play, "start", {{"story", u8"迷雾森林"}, {"from", "11"}});
    EXPECT_EQ(Stages(), 2u);
  }
  EXPECT_EQ(Stages(), 0u);
}

}  // namespace
}  // namespace server
