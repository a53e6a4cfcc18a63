// The studio's API on real files in a temporary run directory: edits and
// saves with their exact bytes, groups that follow a renamed node, the
// conflict rule, the draft after a killed process, backups, a failed write
// with its reason, requests that are refused and change nothing, and the
// main configuration file written while another process plays.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "store/profile.h"
#include "store/profile_posix_calls.h"
#include "studio/api.h"
#include "studio/save_intent.h"
#include "studio/workspace.h"
#include "term/encoding.h"
#include "tests/support/bytes.h"

namespace studio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::Gbk;
using test_support::ReadBytes;
using test_support::WriteBytes;

const std::string kStory = Gbk(
    u8"[1]\r\n开始=你醒了。【1】走【2】停\r\n结束=出来了。\r\n\r\n"
    u8"[11]\r\n剧情=你走进森林。【1】左\r\n\r\n"
    u8"[111]\r\n剧情=出来了。\r\n\r\n"
    u8"[12]\r\n剧情=你停下了。\r\n");

const std::string kConfig = Gbk(
    u8"[群生存权限管理]\r\n10001=20001|20002\r\n"
    u8"[10001]\r\n进行的游戏=森林\r\n进度=111\r\n"
    u8"[10002]\r\n进行的游戏=森林\r\n进度=12\r\n");

class ApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/studio_api_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    run_dir_ = pattern;
    root_ = run_dir_ / "config" / "Veldrin";
    fs::create_directories(root_);
    WriteBytes(Story(), kStory);
    WriteBytes(Config(), kConfig);
    api_ = std::make_unique<Api>(run_dir_.string());
  }
  void TearDown() override {
    api_.reset();
    fs::remove_all(run_dir_);
  }

  fs::path Story() const { return root_ / u8"森林.ini"; }
  fs::path Config() const { return root_ / u8"生存配置.ini"; }

  json Call(const std::string& method, const std::string& path, const json& body = json(), int want = 200) {
    ApiRequest request{method, path, {}, body.is_null() ? "" : body.dump()};
    if (method == "GET") request.query = {{"name", u8"森林"}};
    const ApiResponse response = api_->Handle(request);
    EXPECT_EQ(response.status, want) << path << " " << body.dump() << " -> " << response.body;
    return json::parse(response.body);
  }
  json Edit(json body, int want = 200) {
    body["story"] = u8"森林";
    body["revision"] = Call("GET", "/api/story")["revision"];
    return Call("POST", "/api/edit", body, want);
  }
  json Save(bool overwrite = false, int want = 200) {
    return Call("POST", "/api/save",
                {{"story", u8"森林"}, {"revision", Call("GET", "/api/story")["revision"]}, {"overwrite", overwrite}},
                want);
  }
  std::string Progress(const std::string& group) {
    const text::Text v = store::ProfileRead(text::Text(Config().c_str()), text::Text(group.c_str()),
                                            text::Text(Gbk(u8"进度").c_str()));
    return std::string(v.data(), v.size());
  }

  fs::path run_dir_, root_;
  std::unique_ptr<Api> api_;
};

TEST_F(ApiTest, EditsSaveOnlyTheirLinesAndGroupsFollowARenamedNode) {
  json story = Call("GET", "/api/story");
  EXPECT_EQ(story["nodes"].size(), 4u);
  EXPECT_EQ(story["start"], u8"你醒了。【1】走【2】停");
  EXPECT_FALSE(story["dirty"]);

  Edit({{"op", "set_text"}, {"path", "12"}, {"text", u8"你停下来，看见一只狐狸。【1】跟着它"}});
  const json added = Edit({{"op", "add_child"}, {"path", "12"}, {"text", u8"狐狸带你出了森林。"}});
  EXPECT_EQ(added["result"]["path"], "121");
  // The node 12 has a way on now; its new child is a dead end.
  bool twelve = false;
  for (const json& n : added["changed"]) twelve |= n["path"] == "12" && n["kind"] == "way_on";
  EXPECT_TRUE(twelve) << added.dump();

  const json moved = Edit({{"op", "move"}, {"from", "11"}, {"to", "13"}, {"groups", "follow"}});
  ASSERT_EQ(moved["groups"].size(), 1u);
  EXPECT_EQ(moved["groups"][0], (json{{"group", "10001"}, {"progress", "111"}, {"becomes", "131"}}));
  EXPECT_EQ(moved["removed"], (json{"11", "111"}));
  // The root's start text offers the moved choice under its new number.
  EXPECT_EQ(moved["labels"], (json{"1"}));
  EXPECT_EQ(moved["start"], u8"你醒了。【3】走【2】停");

  // Nothing reaches the disk before the save; the groups stay where they are.
  EXPECT_EQ(ReadBytes(Story()), kStory);
  EXPECT_EQ(Progress("10001"), "111");

  const json saved = Save();
  EXPECT_FALSE(saved["dirty"]);
  EXPECT_EQ(ReadBytes(Story()), Gbk(u8"[1]\r\n开始=你醒了。【3】走【2】停\r\n结束=出来了。\r\n\r\n"
                                  u8"[13]\r\n剧情=你走进森林。【1】左\r\n\r\n"
                                  u8"[131]\r\n剧情=出来了。\r\n\r\n"
                                  u8"[12]\r\n剧情=你停下来，看见一只狐狸。【1】跟着它\r\n\r\n"
                                  u8"[121]\r\n剧情=狐狸带你出了森林。\r\n"));
  EXPECT_EQ(Progress("10001"), "131");
  EXPECT_EQ(Progress("10002"), "12");
  EXPECT_EQ(ReadBytes(saved["backup"].get<std::string>()), kStory);
  EXPECT_FALSE(fs::exists(root_ / ".studio" / "drafts" / u8"森林.draft"));
}

// The page keeps the nodes it was sent and applies each answer: the nodes
// that only moved in the file come as runs of their old header lines.
std::map<std::string, json> Applied(std::map<std::string, json> nodes, const json& answer) {
  for (auto& [path, node] : nodes) {
    for (const json& run : answer["moved_lines"]) {
      if (node["line"] < run["first"] || node["line"] > run["last"]) continue;
      node["line"] = node["line"].get<int>() + run["by"].get<int>();
      if (node["text_line"] != 0) node["text_line"] = node["text_line"].get<int>() + run["by"].get<int>();
      break;
    }
  }
  for (const json& path : answer["removed"]) nodes.erase(path.get<std::string>());
  for (const json& node : answer["changed"]) nodes[node["path"].get<std::string>()] = node;
  return nodes;
}

TEST_F(ApiTest, AnswersCarryOnlyWhatChangedAndNodesBelowAsMovedLines) {
  // Sections below the ones an edit adds or removes move in the file; they
  // must not be sent whole (at 10,000 nodes that was a megabyte an edit).
  WriteBytes(Story(), kStory + Gbk(u8"\r\n[13]\r\n剧情=甲\r\n\r\n[131]\r\n剧情=乙\r\n\r\n[14]\r\n剧情=丙\r\n"));
  api_ = std::make_unique<Api>(run_dir_.string());
  const auto nodes = [&] {
    const json story = Call("GET", "/api/story");
    std::map<std::string, json> out;
    for (const json& n : story["nodes"]) out[n["path"].get<std::string>()] = n;
    return out;
  };
  const auto undo = [&](const char* what) {
    return Call("POST", std::string("/api/") + what,
                {{"story", u8"森林"}, {"revision", Call("GET", "/api/story")["revision"]}});
  };
  const std::vector<std::function<json()>> steps = {
      [&] { return Edit({{"op", "add_child"}, {"path", "11"}, {"text", u8"新的"}}); },
      [&] { return Edit({{"op", "delete"}, {"path", "12"}}); },
      [&] { return Edit({{"op", "insert"}, {"path", "13"}}); },
      [&] { return Edit({{"op", "set_text"}, {"path", "14"}, {"text", u8"丙丁"}}); },
      [&] { return undo("undo"); },
      [&] { return undo("undo"); },
      [&] { return undo("redo"); },
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const auto before = nodes();
    const json answer = steps[i]();
    EXPECT_EQ(Applied(before, answer), nodes()) << "step " << i << ": " << answer.dump();
    for (const json& node : answer["changed"]) {
      const auto old = before.find(node["path"].get<std::string>());
      if (old == before.end()) continue;
      json moved = old->second;
      moved["line"] = node["line"];
      moved["text_line"] = node["text_line"];
      EXPECT_NE(moved, node) << "step " << i << ": a node that only moved came whole: " << node.dump();
    }
    // [112] went in after [111] (line 11): the four sections below moved by
    // its three lines, as one run.
    if (i == 0) {
      EXPECT_EQ(answer["moved_lines"], json::parse(R"([{"first": 11, "last": 20, "by": 3}])"));
    }
  }
}

TEST_F(ApiTest, LoadingAndSavingWithoutAnEditKeepsEveryByte) {
  // Mixed line ends, blanks, comments, an unknown key, no final line break,
  // in GBK and in UTF-8 with a byte order mark.
  const std::string odd = u8"; 注释\n[1]\r开始 = 你醒了。\r\n结束=出来了。\n\n\n[11]  \r\n 剧情=\"引号里\" \r\n作者=我\r\n[12]\n剧情=停";
  for (const std::string& bytes : {Gbk(odd), "\xEF\xBB\xBF" + odd}) {
    WriteBytes(Story(), bytes);
    api_ = std::make_unique<Api>(run_dir_.string());
    EXPECT_EQ(Call("GET", "/api/story")["nodes"].size(), 3u);
    Save();
    EXPECT_EQ(ReadBytes(Story()), bytes);
  }
}

TEST_F(ApiTest, ADeleteCanSendGroupsToTheStartOrLeaveThem) {
  const json left = Edit({{"op", "delete"}, {"path", "12"}, {"groups", "leave"}});
  EXPECT_EQ(left["groups"][0], (json{{"group", "10002"}, {"progress", "12"}, {"becomes", nullptr}}));
  Call("POST", "/api/undo", {{"story", u8"森林"}, {"revision", left["revision"]}});
  Edit({{"op", "delete"}, {"path", "11"}, {"groups", "follow"}});
  Save();
  EXPECT_EQ(Progress("10001"), "1");
  EXPECT_EQ(Progress("10002"), "12");
}

TEST_F(ApiTest, AFileChangedOnDiskIsNotOverwrittenWithoutAsking) {
  Edit({{"op", "set_ending"}, {"text", u8"走出来了。"}});
  const std::string theirs = kStory + Gbk(u8"\r\n[13]\r\n剧情=别人加的。\r\n");
  WriteBytes(Story(), theirs);
  const json refused = Save(false, 409);
  EXPECT_EQ(refused["error"]["code"], "changed_on_disk");
  EXPECT_EQ(ReadBytes(Story()), theirs);

  // Keeping this version overwrites theirs.
  Save(true);
  EXPECT_EQ(ReadBytes(Story()), Gbk(u8"[1]\r\n开始=你醒了。【1】走【2】停\r\n结束=走出来了。\r\n\r\n"
                                  u8"[11]\r\n剧情=你走进森林。【1】左\r\n\r\n"
                                  u8"[111]\r\n剧情=出来了。\r\n\r\n"
                                  u8"[12]\r\n剧情=你停下了。\r\n"));

  // Reloading takes theirs instead; undo brings this version back.
  WriteBytes(Story(), theirs);
  const json reloaded = Call("POST", "/api/reload", {{"story", u8"森林"}});
  EXPECT_EQ(reloaded["nodes"].size(), 5u);
  EXPECT_EQ(reloaded["ending"], u8"出来了。");
  EXPECT_FALSE(reloaded["dirty"]);
  const json undone = Call("POST", "/api/undo", {{"story", u8"森林"}, {"revision", reloaded["revision"]}});
  EXPECT_TRUE(undone["dirty"]);
  EXPECT_EQ(undone["ending"], u8"走出来了。");
}

TEST_F(ApiTest, TheDraftOfAKilledProcessComesBack) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    Api api(run_dir_.string());
    const ApiResponse story = api.Handle({"GET", "/api/story", {{"name", u8"森林"}}, ""});
    const json body = {{"story", u8"森林"}, {"revision", json::parse(story.body)["revision"]},
                       {"op", "set_text"}, {"path", "11"}, {"text", u8"没保存的一句。"}};
    const ApiResponse edited = api.Handle({"POST", "/api/edit", {}, body.dump()});
    const char ok = edited.status == 200 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(2);
    pause();  // killed here, in the middle of editing
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);

  const json story = Call("GET", "/api/story");
  ASSERT_FALSE(story["draft"].is_null()) << story.dump();
  EXPECT_FALSE(story["draft"]["file_changed"]);
  // Until the operator chooses, edits wait.
  EXPECT_EQ(Edit({{"op", "set_start"}, {"text", "x"}}, 409)["error"]["code"], "draft_pending");
  const json restored = Call("POST", "/api/draft", {{"story", u8"森林"}, {"action", "restore"}});
  EXPECT_TRUE(restored["dirty"]);
  EXPECT_TRUE(restored["draft"].is_null());
  Save();
  EXPECT_NE(ReadBytes(Story()).find(Gbk(u8"剧情=没保存的一句。")), std::string::npos);
}

TEST_F(ApiTest, BackupsKeepTheLastTen) {
  for (int i = 0; i < 12; ++i) {
    Edit({{"op", "set_text"}, {"path", "12"}, {"text", "v" + std::to_string(i)}});
    Save();
  }
  int backups = 0;
  for (const auto& e : fs::directory_iterator(root_ / ".studio" / "backups")) backups += e.path().extension() == ".bak";
  EXPECT_EQ(backups, 10);
}

TEST_F(ApiTest, AFailedWriteSaysWhyAndLeavesTheFile) {
  Edit({{"op", "set_text"}, {"path", "12"}, {"text", u8"新的"}});
  store::ProfileSystemCalls& calls = store::MutableProfileSystemCalls();
  const store::ProfileSystemCalls saved = calls;
  calls.rename = [](const char*, const char*) {
    errno = ENOSPC;
    return -1;
  };
  const json failed = Save(false, 500);
  calls = saved;
  EXPECT_EQ(failed["error"]["code"], "write_failed");
  const std::string message = failed["error"]["message"];
  EXPECT_NE(message.find("rename"), std::string::npos) << message;
  EXPECT_NE(message.find("No space left on device"), std::string::npos) << message;
  EXPECT_EQ(ReadBytes(Story()), kStory);
  EXPECT_TRUE(Call("GET", "/api/story")["dirty"]);
}

TEST_F(ApiTest, RefusedRequestsChangeNothing) {
  const int revision = Call("GET", "/api/story")["revision"];
  struct Bad {
    std::string method, path, body;
    int status;
    const char* code;
  };
  const std::vector<Bad> cases = {
      {"POST", "/api/edit", "{not json", 400, "bad_json"},
      {"POST", "/api/edit", "[1,2]", 400, "bad_json"},
      {"POST", "/api/edit", json{{"story", u8"森林"}, {"revision", revision}, {"op", "fly"}}.dump(), 400, "unknown_op"},
      {"POST", "/api/edit", json{{"story", u8"森林"}, {"revision", revision + 5}, {"op", "delete"}, {"path", "11"}}.dump(),
       409, "stale"},
      {"POST", "/api/edit", json{{"story", u8"森林"}, {"revision", revision}, {"op", "delete"}, {"path", 11}}.dump(), 400,
       "bad_field"},
      {"POST", "/api/edit", json{{"story", u8"..\\森林"}, {"revision", 0}, {"op", "delete"}, {"path", "11"}}.dump(), 400,
       "unsafe_name"},
      {"POST", "/api/edit",
       json{{"story", u8"森林"}, {"revision", revision}, {"op", "set_text"}, {"path", "11"}, {"text", u8"😀"}}.dump(), 422,
       "text_not_gbk"},
      {"POST", "/api/edit",
       json{{"story", u8"森林"}, {"revision", revision}, {"op", "move"}, {"from", "11"}, {"to", "12"}}.dump(), 422,
       "target_exists"},
      {"GET", "/api/nothing", "", 404, "not_found"},
      {"GET", "/api/edit", "", 405, "bad_method"},
  };
  for (const Bad& c : cases) {
    const ApiResponse response = api_->Handle({c.method, c.path, {}, c.body});
    EXPECT_EQ(response.status, c.status) << c.body << " -> " << response.body;
    EXPECT_EQ(json::parse(response.body)["error"]["code"], c.code) << c.body;
  }
  EXPECT_EQ(Call("GET", "/api/story")["revision"], revision);
  EXPECT_EQ(ReadBytes(Story()), kStory);
}

// While another process writes other groups' state through the native
// profile routines, the studio's writes of the main configuration file lose
// none of them, and none of its own.
TEST_F(ApiTest, TheMainConfigurationFileLosesNothingToAGameAtTheSameTime) {
  constexpr int kRounds = 40;
  const pid_t child = fork();
  if (child == 0) {
    const text::Text file(Config().c_str()), key(Gbk(u8"进度").c_str());
    for (int i = 0; i < kRounds; ++i) {
      const text::Text group(("2000" + std::to_string(i % 5)).c_str()), value(std::to_string(i).c_str());
      store::ProfileWrite(file, group, &key, &value);
    }
    _exit(0);
  }
  for (int i = 0; i < kRounds / 4; ++i) {
    Call("POST", "/api/admins", {{"group", "3000" + std::to_string(i)}, {"list", "1|2"}});
    Call("POST", "/api/groups/reset", {{"group", "10001"}});
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_EQ(status, 0);
  for (int g = 0; g < 5; ++g) EXPECT_EQ(Progress("2000" + std::to_string(g)), std::to_string(kRounds - 5 + g));
  const json groups = Call("GET", "/api/groups");
  EXPECT_EQ(groups["admins"].size(), 1u + kRounds / 4);
  EXPECT_EQ(Progress("10001"), "1");
  EXPECT_EQ(Progress("10002"), "12");
}

// The groups an edit touches are where the unsaved edits before it put them.
TEST_F(ApiTest, AnEditTouchesGroupsWhereEarlierUnsavedEditsPutThem) {
  Edit({{"op", "swap"}, {"a", "11"}, {"b", "12"}});  // 10001: 111 -> 121, 10002: 12 -> 11
  const json deleted = Edit({{"op", "delete"}, {"path", "12"}});
  EXPECT_EQ(deleted["groups"], json::parse(R"([{"group":"10001","progress":"121","becomes":"1"}])")) << deleted.dump();
  Save();
  EXPECT_EQ(Progress("10001"), "1");
  EXPECT_EQ(Progress("10002"), "11");
}

// Where an edit's groups go is changed by one request for that edit, right
// after it; once anything changed since, it is refused and nothing moves.
TEST_F(ApiTest, TheGroupsOfTheLastEditFollowOrStayByOneRequest) {
  const json deleted = Edit({{"op", "delete"}, {"path", "12"}});
  EXPECT_EQ(deleted["groups"][0]["becomes"], "1");
  const json left = Call("POST", "/api/edit/groups",
                         {{"story", u8"森林"}, {"revision", deleted["revision"]}, {"groups", "leave"}});
  EXPECT_EQ(left["groups"], json::parse(R"([{"group":"10002","progress":"12","becomes":null}])"));
  EXPECT_EQ(left["revision"], deleted["revision"].get<int>() + 1);
  const json later = Edit({{"op", "set_ending"}, {"text", u8"后来的改动"}});
  const json stale = Call("POST", "/api/edit/groups",
                          {{"story", u8"森林"}, {"revision", later["revision"]}, {"groups", "follow"}}, 409);
  EXPECT_EQ(stale["error"]["code"], "groups_choice_stale");
  Save();
  EXPECT_EQ(Progress("10002"), "12");
  EXPECT_EQ(ReadBytes(Story()).find(Gbk(u8"[12]")), std::string::npos);
}

// A draft brought back after a crash moves the groups its edits moved.
TEST_F(ApiTest, ARestoredDraftCarriesItsGroupsAlong) {
  const pid_t child = fork();
  if (child == 0) {
    Api api(run_dir_.string());
    const int revision = json::parse(api.Handle({"GET", "/api/story", {{"name", u8"森林"}}, ""}).body)["revision"];
    const json body = {{"story", u8"森林"}, {"revision", revision}, {"op", "move"}, {"from", "11"}, {"to", "13"}};
    _exit(api.Handle({"POST", "/api/edit", {}, body.dump()}).status == 200 ? 9 : 1);  // killed before any save
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  Call("GET", "/api/story");
  Call("POST", "/api/draft", {{"story", u8"森林"}, {"action", "restore"}});
  Save();
  EXPECT_EQ(Progress("10001"), "131");
  EXPECT_EQ(Progress("10002"), "12");
}

// The checks and the groups say where groups will stand, as the edits the
// page showed put them; the start and a story not open are places too.
TEST_F(ApiTest, ChecksAndGroupsAgreeWithTheUnsavedEdits) {
  WriteBytes(Config(), kConfig + Gbk(u8"[10003]\r\n进行的游戏=森林\r\n进度=1\r\n"
                                   u8"[10004]\r\n进行的游戏=别的\r\n进度=11\r\n"));
  WriteBytes(root_ / u8"别的.ini", kStory);
  api_ = std::make_unique<Api>(run_dir_.string());
  Edit({{"op", "move"}, {"from", "11"}, {"to", "13"}});
  const json checks = Call("GET", "/api/check");
  for (const json& d : checks["config"]) EXPECT_NE(d["code"], "E206") << d.dump();
  std::map<std::string, json> playing;
  const json groups = Call("GET", "/api/groups");
  for (const json& g : groups["playing"]) playing[g["group"].get<std::string>()] = g;
  ASSERT_EQ(playing.size(), 4u) << groups.dump();
  EXPECT_EQ(playing["10001"]["becomes"], "131");
  for (const char* group : {"10001", "10002", "10003", "10004"}) EXPECT_TRUE(playing[group]["node"]) << group;
}

json Library(Api& api, const json& body, int want = 200) {
  const ApiResponse r = api.Handle({"POST", "/api/library", {}, body.dump()});
  EXPECT_EQ(r.status, want) << body.dump() << " -> " << r.body;
  return json::parse(r.body);
}

// The library: a new story's exact bytes, a rename that the groups playing
// it follow, a copy, a delete into the trash that ends their games or leaves
// them, and the story brought back; refusals change nothing.
TEST_F(ApiTest, TheLibraryMakesRenamesCopiesDeletesAndRestoresStories) {
  Library(*api_, {{"op", "new"}, {"name", u8"荒岛"}, {"start", u8" 你醒在沙滩上。【1】"}, {"ending", u8"船来了。"}});
  EXPECT_EQ(ReadBytes(root_ / u8"荒岛.ini"), Gbk(u8"[1]\r\n开始=\" 你醒在沙滩上。【1】\"\r\n结束=船来了。\r\n"));
  struct Refused {
    json body;
    int status;
    const char* code;
  };
  for (const Refused& c : std::vector<Refused>{
           {{{"op", "new"}, {"name", u8"荒岛"}, {"start", "a"}, {"ending", "b"}}, 409, "story_exists"},
           {{{"op", "new"}, {"name", u8"生存配置"}, {"start", "a"}, {"ending", "b"}}, 400, "main_config_not_story"},
           {{{"op", "new"}, {"name", u8"两行"}, {"start", "a\nb"}, {"ending", "b"}}, 422, "text_line_break"},
           {{{"op", "rename"}, {"story", u8"森林"}, {"to", u8"荒岛"}}, 409, "story_exists"},
           // The start command strips spaces and \r, \n: no group could start these.
           {{{"op", "rename"}, {"story", u8"森林"}, {"to", u8"迷雾 森林"}}, 422, "unstartable_name"},
           {{{"op", "copy"}, {"story", u8"森林"}, {"to", u8"冒险\\right"}}, 422, "unstartable_name"},
           {{{"op", "copy"}, {"story", u8"没有"}, {"to", u8"新的"}}, 404, "no_such_story"},
           {{{"op", "fly"}}, 400, "unknown_op"}})
    EXPECT_EQ(Library(*api_, c.body, c.status)["error"]["code"], c.code) << c.body.dump();
  EXPECT_FALSE(fs::exists(root_ / u8"两行.ini"));

  const json renamed = Library(*api_, {{"op", "rename"}, {"story", u8"森林"}, {"to", u8"旧森林"}});
  EXPECT_EQ(renamed["groups"], json::parse(R"(["10001","10002"])"));
  EXPECT_FALSE(fs::exists(Story()));
  EXPECT_EQ(ReadBytes(root_ / u8"旧森林.ini"), kStory);
  EXPECT_NE(ReadBytes(Config()).find(Gbk(u8"[10001]\r\n进行的游戏=旧森林")), std::string::npos);

  Library(*api_, {{"op", "copy"}, {"story", u8"旧森林"}, {"to", u8"森林"}});
  EXPECT_EQ(ReadBytes(Story()), kStory);

  const json tried = Library(*api_, {{"op", "delete"}, {"story", u8"旧森林"}, {"dry_run", true}});
  EXPECT_EQ(tried["groups"].size(), 2u);
  EXPECT_TRUE(fs::exists(root_ / u8"旧森林.ini"));
  const json deleted = Library(*api_, {{"op", "delete"}, {"story", u8"旧森林"}, {"groups", "end"}});
  EXPECT_FALSE(fs::exists(root_ / u8"旧森林.ini"));
  EXPECT_EQ(ReadBytes(Config()).find("[10001]"), std::string::npos);
  ASSERT_EQ(deleted["trash"].size(), 1u);
  EXPECT_EQ(deleted["trash"][0]["name"], u8"旧森林");
  Library(*api_, {{"op", "restore"}, {"id", deleted["trash_id"]}});
  EXPECT_EQ(ReadBytes(root_ / u8"旧森林.ini"), kStory);
  EXPECT_TRUE(Library(*api_, {{"op", "restore"}, {"id", deleted["trash_id"]}}, 404)["error"]["code"] == "not_in_trash");
}

// A story with unsaved edits is not renamed or deleted under them.
TEST_F(ApiTest, AStoryWithUnsavedEditsStaysWhereItIs) {
  Edit({{"op", "set_ending"}, {"text", u8"没保存"}});
  EXPECT_EQ(Library(*api_, {{"op", "rename"}, {"story", u8"森林"}, {"to", u8"别处"}}, 409)["error"]["code"], "story_unsaved");
  EXPECT_EQ(Library(*api_, {{"op", "delete"}, {"story", u8"森林"}}, 409)["error"]["code"], "story_unsaved");
  EXPECT_EQ(ReadBytes(Story()), kStory);
}

// A rename cut short after its file moved: the next start moves its groups.
TEST_F(ApiTest, ARenameCutShortIsFinishedAtTheNextStart) {
  const fs::path records = root_ / ".studio" / "renames";
  fs::create_directories(records);
  const RenameRecord record{Gbk(u8"森林"), Gbk(u8"新森林"), {"10001", "10002"}};
  WriteBytes(records / u8"新森林.rename", RenameFile(record));
  fs::rename(Story(), root_ / u8"新森林.ini");
  api_ = std::make_unique<Api>(run_dir_.string());
  const json stories = Call("GET", "/api/stories");
  ASSERT_EQ(stories["recovered"].size(), 1u) << stories.dump();
  EXPECT_NE(ReadBytes(Config()).find(Gbk(u8"[10002]\r\n进行的游戏=新森林")), std::string::npos);
  EXPECT_FALSE(fs::exists(records / u8"新森林.rename"));
}

// Find in every story, copy from another story as the studio holds it
// (unsaved edits included), and a replace of the chosen hits that one undo
// takes back; the counts of the texts come with the document.
TEST_F(ApiTest, StoriesAreSearchedReplacedAndCopiedFromOneAnother) {
  WriteBytes(root_ / u8"别的.ini", Gbk(u8"[1]\r\n开始=你到了河边。【1】过河\r\n结束=你过了河。\r\n\r\n[11]\r\n剧情=你过了河。\r\n"));
  const std::string other = ReadBytes(root_ / u8"别的.ini");
  const json story = Call("GET", "/api/story");
  EXPECT_EQ(story["text_limit"], 10239);
  EXPECT_EQ(story["start_counts"], (json{{"characters", 12}, {"zi", 7}, {"bytes", 22}}));
  for (const json& node : story["nodes"]) {
    if (node["path"] != "11") continue;
    EXPECT_EQ(node["counts"], (json{{"characters", 10}, {"zi", 7}, {"bytes", 19}}));
  }

  const auto get = [&](const std::string& path, std::map<std::string, std::string> query, int want = 200) {
    const ApiResponse response = api_->Handle({"GET", path, std::move(query), ""});
    EXPECT_EQ(response.status, want) << path << " -> " << response.body;
    return json::parse(response.body);
  };
  Call("POST", "/api/edit",
       {{"story", u8"别的"}, {"revision", get("/api/story", {{"name", u8"别的"}})["revision"]}, {"op", "set_text"},
        {"path", "11"}, {"text", u8"你游过了河。"}});
  const json copied = Edit({{"op", "copy"}, {"from", "11"}, {"to", "13"}, {"from_story", u8"别的"}});
  EXPECT_EQ(copied["result"]["path"], "13");

  std::map<std::string, json> found;
  const json all = get("/api/find", {{"text", u8"你"}});
  for (const json& s : all["stories"]) found[s["story"].get<std::string>()] = s;
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[u8"别的"]["hits"].size(), 3u);  // 开始, 结束 and the unsaved [11]
  const json& hits = found[u8"森林"]["hits"];
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits[0], (json{{"hit", 1}, {"path", "1"}, {"key", "start"}, {"line", 2}, {"before", ""}, {"match", u8"你"},
                           {"after", u8"醒了。【1】走【2】停"}}));
  EXPECT_EQ(hits[3]["path"], "13");
  EXPECT_EQ(get("/api/find", {{"text", u8"你"}, {"story", u8"森林"}, {"whole_word", "true"}})["stories"][0]["hits"].size(), 0u);

  const json replaced = Edit({{"op", "replace"}, {"find", u8"你"}, {"with", u8"我"}, {"hits", {1, 3}}});
  EXPECT_EQ(replaced["replaced"], 2);
  EXPECT_EQ(replaced["start"], u8"我醒了。【1】走【2】停");
  Call("POST", "/api/undo", {{"story", u8"森林"}, {"revision", replaced["revision"]}});
  Save();
  EXPECT_EQ(ReadBytes(Story()), kStory + Gbk(u8"\r\n[13]\r\n剧情=你游过了河。\r\n"));
  EXPECT_EQ(ReadBytes(root_ / u8"别的.ini"), other);

  EXPECT_EQ(get("/api/find", {{"text", ""}}, 422)["error"]["code"], "empty_search");
  EXPECT_EQ(get("/api/find", {{"text", "x"}, {"story", u8"没有"}}, 404)["error"]["code"], "no_such_story");
  EXPECT_EQ(get("/api/find", {{"text", "x"}, {"whole_word", "yes"}}, 400)["error"]["code"], "bad_field");
  EXPECT_EQ(Edit({{"op", "copy"}, {"from", "11"}, {"to", "14"}, {"from_story", u8"没有"}}, 404)["error"]["code"],
            "no_such_story");
  EXPECT_EQ(Edit({{"op", "replace"}, {"find", u8"你"}, {"with", u8"我"}, {"hits", "1"}}, 400)["error"]["code"],
            "bad_field");
  EXPECT_EQ(Edit({{"op", "replace"}, {"find", u8"你"}, {"with", u8"我"}, {"hits", {9}}}, 422)["error"]["code"],
            "no_such_hit");
}

TEST(StudioMessages, EveryRowNamesExactlyItsValues) {
  for (const term::Message& row : StudioMessages()) EXPECT_EQ(term::RowFault(row), "") << row.key;
}

// A rename of ours that does something between the real rename and the
// return: the kill of a process right after a file is in place, or a
// player's step. Plain functions, as the table holds them.
std::function<void(const std::string& to)> g_after_rename;
int RenameThen(const char* from, const char* to) {
  const int result = ::rename(from, to);
  if (result == 0 && g_after_rename) g_after_rename(to);
  return result;
}

class Hooked {
 public:
  explicit Hooked(std::function<void(const std::string&)> after) : saved_(store::MutableProfileSystemCalls()) {
    g_after_rename = std::move(after);
    store::MutableProfileSystemCalls().rename = RenameThen;
  }
  ~Hooked() {
    store::MutableProfileSystemCalls() = saved_;
    g_after_rename = nullptr;
  }

 private:
  store::ProfileSystemCalls saved_;
};

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// A crash between the story's rename and the groups' writes: the next start
// finishes the save from its record, and says so.
TEST_F(ApiTest, ASaveCutShortAfterTheStoryIsFinishedAtTheNextStart) {
  const pid_t child = fork();
  if (child == 0) {
    const Hooked kill_after_story([this](const std::string& to) {
      if (to == Story().string()) _exit(9);
    });
    Edit({{"op", "swap"}, {"a", "11"}, {"b", "12"}});
    Save();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "the save was not cut short where it should be";
  ASSERT_NE(ReadBytes(Story()), kStory);  // the story is the new one, the groups still the old paths
  EXPECT_EQ(Progress("10001"), "111");
  // A program that only reads (veldrin history) leaves the record to the
  // studio: a studio running meanwhile may be in the middle of that save.
  Workspace(StoryFolder(run_dir_.string()), {false, false, false, false});
  EXPECT_EQ(Progress("10001"), "111");

  api_ = std::make_unique<Api>(run_dir_.string());
  const json stories = Call("GET", "/api/stories");
  EXPECT_EQ(Progress("10001"), "121");
  EXPECT_EQ(Progress("10002"), "11");
  ASSERT_EQ(stories["recovered"].size(), 1u) << stories.dump();
  EXPECT_NE(stories["recovered"][0].get<std::string>().find(u8"2 个群"), std::string::npos) << stories.dump();
  // Once finished, the record is gone.
  api_ = std::make_unique<Api>(run_dir_.string());
  EXPECT_TRUE(Call("GET", "/api/stories")["recovered"].empty());
}

// The saved routes, too, follow a save cut short after the story: once.
TEST_F(ApiTest, ASaveCutShortCarriesTheRoutesOnceAtTheNextStart) {
  fs::create_directories(root_ / ".studio" / "routes");
  const std::string routes = Gbk(u8"[通关]\r\n选择=1 1\r\n结果=结局 111\r\n");
  WriteBytes(root_ / ".studio" / "routes" / u8"森林.routes", routes);
  const pid_t child = fork();
  if (child == 0) {
    const Hooked kill_after_story([this](const std::string& to) {
      if (to == Story().string()) _exit(9);
    });
    Edit({{"op", "swap"}, {"a", "11"}, {"b", "12"}});
    Save();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  EXPECT_EQ(ReadBytes(root_ / ".studio" / "routes" / u8"森林.routes"), routes);
  for (int start = 0; start < 2; ++start) {
    api_ = std::make_unique<Api>(run_dir_.string());
    Call("GET", "/api/stories");
    EXPECT_NE(ReadBytes(root_ / ".studio" / "routes" / u8"森林.routes").find(Gbk(u8"选择=2 1")), std::string::npos)
        << "start " << start;
  }
}

// A save cut short before the story is written leaves the file and the
// groups as they were, and the edits in the draft.
TEST_F(ApiTest, ASaveCutShortBeforeTheStoryLeavesEverythingAndKeepsTheDraft) {
  const pid_t child = fork();
  if (child == 0) {
    const Hooked kill_after_record([](const std::string& to) {
      if (EndsWith(to, ".save")) _exit(9);
    });
    Edit({{"op", "swap"}, {"a", "11"}, {"b", "12"}});
    Save();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  api_ = std::make_unique<Api>(run_dir_.string());
  EXPECT_EQ(Call("GET", "/api/stories")["recovered"].size(), 1u);
  EXPECT_EQ(ReadBytes(Story()), kStory);
  EXPECT_EQ(Progress("10001"), "111");
  EXPECT_FALSE(Call("GET", "/api/story")["draft"].is_null());
}

// A group whose progress cannot be written: the story is saved, every other
// group is moved, the answer says which one was not, and the next start
// writes it.
TEST_F(ApiTest, AGroupThatCannotBeWrittenIsToldAndWrittenAtTheNextStart) {
  Edit({{"op", "swap"}, {"a", "11"}, {"b", "12"}});
  json saved;
  {
    // The first write of the main configuration file fails with a full disk.
    static int config_writes;
    config_writes = 0;
    store::ProfileSystemCalls& calls = store::MutableProfileSystemCalls();
    const store::ProfileSystemCalls before = calls;
    calls.rename = [](const char* from, const char* to) {
      if (EndsWith(to, u8"生存配置.ini") && config_writes++ == 0) {
        errno = ENOSPC;
        return -1;
      }
      return ::rename(from, to);
    };
    saved = Save();
    calls = before;
  }
  EXPECT_FALSE(saved["dirty"]);
  ASSERT_EQ(saved["not_written"].size(), 1u) << saved.dump();
  const std::string unmoved = saved["not_written"][0]["group"];
  EXPECT_NE(saved["not_written"][0]["message"].get<std::string>().find("No space left on device"), std::string::npos);
  ASSERT_EQ(saved["groups"].size(), 1u);
  EXPECT_NE(saved["groups"][0]["group"], unmoved);
  const std::map<std::string, std::string> moved = {{"10001", "121"}, {"10002", "11"}},
                                           before = {{"10001", "111"}, {"10002", "12"}};
  EXPECT_EQ(Progress(unmoved), before.at(unmoved));
  api_ = std::make_unique<Api>(run_dir_.string());
  Call("GET", "/api/stories");
  for (const auto& [group, progress] : moved) EXPECT_EQ(Progress(group), progress) << group;
}

// A player's step that lands while the save writes the story: the group is
// carried from where it stepped to, not sent back to where the save found
// it.
TEST_F(ApiTest, AStepDuringASaveIsCarriedAlongNotLost) {
  Edit({{"op", "move"}, {"from", "11"}, {"to", "13"}});
  {
    const Hooked step_after_story([this](const std::string& to) {
      if (to != Story().string()) return;
      g_after_rename = nullptr;  // the step's own write is not hooked
      const text::Text file(Config().c_str()), group("10001"), key(Gbk(u8"进度").c_str()), value("1111");
      store::ProfileWrite(file, group, &key, &value);
    });
    const json saved = Save();
    EXPECT_EQ(saved["groups"], json::parse(R"([{"group":"10001","progress":"1111","becomes":"1311"}])"))
        << saved.dump();
  }
  EXPECT_EQ(Progress("10001"), "1311");
}

// Names that are no story's: refused everywhere a story is named, and a
// refusal changes nothing.
TEST_F(ApiTest, NamesThatAreNoStoryAreRefused) {
  const std::string config_before = ReadBytes(Config());
  struct Bad {
    std::string name;
    const char* code;
  };
  const std::vector<Bad> cases = {{u8"生存配置", "main_config_not_story"},
                                  {std::string("notes.txt\0", 10), "bad_story_name"},
                                  {u8"森林\n", "bad_story_name"},
                                  {u8"..\\森林", "unsafe_name"}};
  for (const Bad& c : cases) {
    const ApiResponse got = api_->Handle({"GET", "/api/story", {{"name", c.name}}, ""});
    EXPECT_EQ(json::parse(got.body)["error"]["code"], c.code) << got.body;
    const json edit = {{"story", c.name}, {"revision", 0}, {"op", "set_ending"}, {"text", "x"}};
    const ApiResponse refused = api_->Handle({"POST", "/api/edit", {}, edit.dump()});
    EXPECT_EQ(json::parse(refused.body)["error"]["code"], c.code) << refused.body;
  }
  EXPECT_EQ(ReadBytes(Config()), config_before);
}

// A draft that cannot be written refuses the edit: the answer that says it
// failed means nothing changed, and the next save does not write it.
TEST_F(ApiTest, AnEditWhoseDraftCannotBeWrittenChangesNothing) {
  const int revision = Call("GET", "/api/story")["revision"];
  {
    store::ProfileSystemCalls& calls = store::MutableProfileSystemCalls();
    const store::ProfileSystemCalls before = calls;
    calls.write = [](int, const void*, size_t) -> ssize_t {
      errno = ENOSPC;
      return -1;
    };
    const json refused = Edit({{"op", "set_ending"}, {"text", u8"写不进去"}}, 500);
    calls = before;
    EXPECT_EQ(refused["error"]["code"], "write_failed");
  }
  const json story = Call("GET", "/api/story");
  EXPECT_EQ(story["revision"], revision);
  EXPECT_FALSE(story["dirty"]);
  EXPECT_FALSE(story["can_undo"]);
  Save();
  EXPECT_EQ(ReadBytes(Story()), kStory);
}

// Many saves within one second keep the newest ten, in the order they were made.
TEST_F(ApiTest, BackupsWithinOneSecondKeepTheNewest) {
  for (int i = 0; i < 25; ++i) {
    Edit({{"op", "set_text"}, {"path", "12"}, {"text", "v" + std::to_string(i)}});
    Save();
  }
  std::set<std::string> kept;
  for (const auto& e : fs::directory_iterator(root_ / ".studio" / "backups")) {
    const std::string bytes = ReadBytes(e.path());
    const std::size_t v = bytes.find(Gbk(u8"[12]\r\n剧情=v"));
    kept.insert(v == std::string::npos ? "original" : bytes.substr(v + 11, bytes.find('\r', v + 11) - v - 11));
  }
  // The backup of save i holds version i - 1: saves 15 to 24 keep versions 14 to 23.
  std::set<std::string> newest;
  for (int i = 14; i < 24; ++i) newest.insert("v" + std::to_string(i));
  EXPECT_EQ(kept, newest);
}

// A read-only story is refused with its reason, even for root, and stays as it was.
TEST_F(ApiTest, AReadOnlyStoryIsNotReplaced) {
  Edit({{"op", "set_ending"}, {"text", u8"新的结束"}});
  fs::permissions(Story(), fs::perms::owner_read | fs::perms::group_read);
  const json refused = Save(false, 422);
  EXPECT_EQ(refused["error"]["code"], "read_only");
  EXPECT_EQ(ReadBytes(Story()), kStory);
  EXPECT_EQ(fs::status(Story()).permissions(), fs::perms::owner_read | fs::perms::group_read);
  EXPECT_FALSE(fs::exists(root_ / ".studio" / "backups"));
}

// Copies are as private as the story, and the studio's folders the operator's alone.
TEST_F(ApiTest, CopiesKeepTheStorysPermissions) {
  fs::permissions(Story(), fs::perms::owner_read | fs::perms::owner_write);
  Edit({{"op", "set_ending"}, {"text", u8"新的结束"}});
  Save();
  Edit({{"op", "set_ending"}, {"text", u8"草稿里的结束"}});
  for (const fs::path& dir : {root_ / ".studio", root_ / ".studio" / "backups", root_ / ".studio" / "drafts"})
    EXPECT_EQ(fs::status(dir).permissions(), fs::perms::owner_all) << dir;
  for (const fs::path& dir : {root_ / ".studio" / "backups", root_ / ".studio" / "drafts"})
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << e.path();
  EXPECT_EQ(fs::status(Story()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A story reached through a link is saved where the link leads, and the
// link stays; a link out of the configuration root is refused.
TEST_F(ApiTest, LinksStayLinksAndLeadNowhereOutside) {
  fs::create_directory(root_ / u8"章节");
  fs::rename(Story(), root_ / u8"章节" / u8"森林.ini");
  fs::create_symlink(fs::path(u8"章节") / u8"森林.ini", Story());
  Edit({{"op", "set_ending"}, {"text", u8"新的结束"}});
  Save();
  EXPECT_TRUE(fs::is_symlink(Story()));
  EXPECT_NE(ReadBytes(root_ / u8"章节" / u8"森林.ini").find(Gbk(u8"结束=新的结束")), std::string::npos);

  const fs::path outside = run_dir_ / u8"外面";
  fs::create_directory(outside);
  WriteBytes(outside / u8"故事.ini", kStory);
  fs::create_directory_symlink(outside, root_ / u8"链接");
  const ApiResponse refused = api_->Handle({"GET", "/api/story", {{"name", u8"链接\\故事"}}, ""});
  EXPECT_EQ(json::parse(refused.body)["error"]["code"], "outside_root") << refused.body;
}

// A GET with its own query.
json Get(Api& api, const std::string& path, const std::map<std::string, std::string>& query, int want = 200) {
  const ApiResponse response = api.Handle({"GET", path, query, ""});
  EXPECT_EQ(response.status, want) << path << " -> " << response.body;
  return json::parse(response.body);
}

std::vector<std::string> Ids(const json& versions) {
  std::vector<std::string> ids;
  for (const json& v : versions) ids.push_back(v["id"]);
  return ids;
}

// Snapshots are named versions that no save prunes, and a rename of the
// story takes them along; their file holds the story's bytes as they were.
TEST_F(ApiTest, SnapshotsOutliveThePruningAndARename) {
  json history = Get(*api_, "/api/history", {{"name", u8"森林"}});
  EXPECT_EQ(Ids(history["versions"]), (std::vector<std::string>{"document", "disk"}));
  EXPECT_EQ(history["versions"][1]["size"], kStory.size());
  Edit({{"op", "set_text"}, {"path", "12"}, {"text", u8"没保存的"}});
  const json made = Call("POST", "/api/history/snapshot", {{"story", u8"森林"}, {"name", u8"第三章之前"}});
  const std::string id = made["snapshot"]["id"];
  EXPECT_EQ(id.substr(0, 9), "snapshot:");
  EXPECT_EQ(made["snapshot"]["name"], u8"第三章之前");
  // The document as it stands, unsaved edit and all, behind its name in hex.
  std::string hex;
  for (unsigned char c : Gbk(u8"第三章之前")) hex += "0123456789abcdef"[c >> 4], hex += "0123456789abcdef"[c & 15];
  const fs::path file = root_ / ".studio" / "snapshots" / (u8"森林." + id.substr(9) + ".snap");
  std::string edited = kStory;
  edited.replace(edited.find(Gbk(u8"你停下了。")), Gbk(u8"你停下了。").size(), Gbk(u8"没保存的"));
  const std::string snapshot = ReadBytes(file);
  EXPECT_EQ(snapshot, "veldrin snapshot 1\nname " + hex + "\n\n" + edited);

  for (int i = 0; i < 12; ++i) {
    Edit({{"op", "set_text"}, {"path", "12"}, {"text", "v" + std::to_string(i)}});
    Save();
  }
  history = Get(*api_, "/api/history", {{"name", u8"森林"}});
  ASSERT_EQ(history["versions"].size(), 13u) << history.dump();  // document, disk, ten backups, the snapshot
  int snapshots = 0;
  for (const json& v : history["versions"]) snapshots += v["kind"] == "snapshot";
  EXPECT_EQ(snapshots, 1);
  // Newest first: the snapshot was made before every backup.
  EXPECT_EQ(history["versions"].back()["id"], id);
  const json same = Get(*api_, "/api/history/compare", {{"name", u8"森林"}, {"a", id}, {"b", "document"}});
  ASSERT_EQ(same["changed"].size(), 1u) << same.dump();
  EXPECT_EQ(same["changed"][0]["text"], json::array({json::array({"-", u8"没保存的"}), json::array({"+", "v11"})}));

  const json renamed = Call("POST", "/api/library", {{"op", "rename"}, {"story", u8"森林"}, {"to", u8"山林"}});
  EXPECT_FALSE(renamed.contains("error")) << renamed.dump();
  const json moved = Get(*api_, "/api/history", {{"name", u8"山林"}});
  EXPECT_EQ(Ids(moved["versions"]), Ids(history["versions"]));
  EXPECT_EQ(ReadBytes(root_ / ".studio" / "snapshots" / (u8"山林." + id.substr(9) + ".snap")), snapshot);
  EXPECT_FALSE(fs::exists(file));
  const json kept = Get(*api_, "/api/history/compare", {{"name", u8"山林"}, {"a", id}, {"b", "disk"}});
  EXPECT_EQ(kept["changed"], same["changed"]);

  for (const char* name : {"", "a\nb"})
    EXPECT_EQ(Call("POST", "/api/history/snapshot", {{"story", u8"山林"}, {"name", name}}, 400)["error"]["code"],
              "bad_snapshot_name");
  for (const char* unknown : {"backup:20261212-140311", "snapshot:x", "snapshot:" , "draft"})
    EXPECT_EQ(Get(*api_, "/api/history/compare", {{"name", u8"山林"}, {"a", unknown}, {"b", "disk"}}, 404)["error"]["code"],
              "no_such_version");
}

// A snapshot restored whole is one edit: undone in one step, saved as the
// snapshot's bytes, the groups on its moved nodes carried back and those on
// a node it lacks sent to the start. A subtree comes back where its node
// stands now.
TEST_F(ApiTest, AVersionOrASubtreeRestoredIsAnEditThatCarriesTheGroups) {
  const json made = Call("POST", "/api/history/snapshot", {{"story", u8"森林"}, {"name", u8"原来的"}});
  const std::string snapshot = made["snapshot"]["id"];
  Edit({{"op", "move"}, {"from", "11"}, {"to", "13"}});
  Edit({{"op", "add_child"}, {"path", "12"}, {"text", u8"新的一段"}});
  Save();
  ASSERT_EQ(Progress("10001"), "131");
  std::ofstream(Config(), std::ios::binary | std::ios::app) << Gbk(u8"[10003]\r\n进行的游戏=森林\r\n进度=121\r\n");

  const json compared = Get(*api_, "/api/history/compare", {{"name", u8"森林"}, {"a", snapshot}, {"b", "document"}});
  EXPECT_EQ(compared["moved"], json::array({{{"a", "11"}, {"b", "13"}, {"nodes", 2}, {"text", u8"你走进森林。【1】左"}}}));
  EXPECT_EQ(compared["added"], json::array({{{"path", "121"}, {"text", u8"新的一段"}}}));
  EXPECT_EQ(compared["start"], json::array({json::array({"=", u8"你醒了。【"}), json::array({"-", "1"}),
                                            json::array({"+", "3"}), json::array({"=", u8"】走【2】停"})}));

  const auto restore = [&](json body, int want = 200) {
    body["story"] = u8"森林";
    body["revision"] = Call("GET", "/api/story")["revision"];
    return Call("POST", "/api/history/restore", body, want);
  };
  const json restored = restore({{"version", snapshot}});
  EXPECT_EQ(restored["groups"], json::array({{{"group", "10001"}, {"progress", "131"}, {"becomes", "111"}},
                                             {{"group", "10003"}, {"progress", "121"}, {"becomes", "1"}}}));
  EXPECT_EQ(restored["group_effect"], "restored");
  EXPECT_TRUE(Get(*api_, "/api/history/compare", {{"name", u8"森林"}, {"a", snapshot}, {"b", "document"}})["same"]);
  Call("POST", "/api/undo", {{"story", u8"森林"}, {"revision", restored["revision"]}});
  EXPECT_TRUE(Get(*api_, "/api/history/compare", {{"name", u8"森林"}, {"a", "disk"}, {"b", "document"}})["same"]);
  Call("POST", "/api/redo", {{"story", u8"森林"}, {"revision", restored["revision"].get<int>() + 1}});
  Save();
  EXPECT_EQ(ReadBytes(Story()), kStory);
  EXPECT_EQ(Progress("10001"), "111");
  EXPECT_EQ(Progress("10002"), "12");
  EXPECT_EQ(Progress("10003"), "1");

  // [11] moved to [14] and a text changed below it: its subtree from the
  // file comes back at [14], and the group below it stays there.
  Edit({{"op", "move"}, {"from", "11"}, {"to", "14"}});
  Edit({{"op", "set_text"}, {"path", "141"}, {"text", u8"变了"}});
  const json subtree = restore({{"version", "disk"}, {"path", "11"}, {"subtree", true}});
  EXPECT_EQ(subtree["result"]["path"], "14");
  EXPECT_EQ(subtree["groups"], json::array());
  EXPECT_EQ(restore({{"version", "disk"}, {"path", "1"}, {"subtree", true}}, 422)["error"]["code"], "root_subtree");
  EXPECT_EQ(restore({{"version", "disk"}, {"path", "19"}}, 404)["error"]["code"], "no_such_node");
  Save();
  EXPECT_EQ(ReadBytes(Story()), Gbk(u8"[1]\r\n开始=你醒了。【4】走【2】停\r\n结束=出来了。\r\n\r\n"
                                  u8"[14]\r\n剧情=你走进森林。【1】左\r\n\r\n"
                                  u8"[141]\r\n剧情=出来了。\r\n\r\n"
                                  u8"[12]\r\n剧情=你停下了。\r\n"));
  EXPECT_EQ(Progress("10001"), "141");
}

}  // namespace
}  // namespace studio
