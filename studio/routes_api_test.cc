// The studio's odds and saved routes through its API on real files: the
// odds of the document as it stands, a playtest's run saved as a route, the
// route carried along a move (shown at once, written at the save, taken back
// by undo), broken by a delete and healed by undo, a replay compared with the
// walk, and the refusals.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "studio/api.h"
#include "tests/support/bytes.h"

namespace studio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test_support::Gbk;
using test_support::ReadBytes;
using test_support::WriteBytes;

// The file, with its folders made first.
void WriteAll(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  WriteBytes(path, bytes);
}

// [1] -> 11 -> 111 (the ending); 12 a death. Half the runs win.
const std::string kStory = Gbk(
    u8"[1]\r\n开始=你醒了。【1】走【2】停\r\n结束=出来了。\r\n\r\n"
    u8"[11]\r\n剧情=你走进森林。【1】左\r\n\r\n"
    u8"[111]\r\n剧情=出来了。\r\n\r\n"
    u8"[12]\r\n剧情=你停下了。\r\n");

class RoutesApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/studio_routes_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    run_dir_ = pattern;
    root_ = run_dir_ / "config" / "Veldrin";
    WriteAll(root_ / u8"森林.ini", kStory);
    api_ = std::make_unique<Api>(run_dir_.string());
  }
  void TearDown() override {
    api_.reset();
    fs::remove_all(run_dir_);
  }

  fs::path RoutesFile() const { return root_ / ".studio" / "routes" / u8"森林.routes"; }

  json Call(const std::string& method, const std::string& path, json body = json(), int want = 200) {
    if (method == "POST") body["story"] = u8"森林";
    ApiRequest request{method, path, {}, body.is_null() ? "" : body.dump(), Language::kEnglish};
    if (method == "GET") request.query = {{"name", u8"森林"}};
    const ApiResponse response = api_->Handle(request);
    EXPECT_EQ(response.status, want) << path << " " << body.dump() << " -> " << response.body;
    return json::parse(response.body);
  }
  int Revision() { return Call("GET", "/api/story")["revision"]; }
  json Change(const std::string& path, json body = json::object()) {
    body["revision"] = Revision();
    return Call("POST", path, body);
  }
  json AddRoute(const std::string& name, json from, const json& lines, int want = 200) {
    return Call("POST", "/api/routes/add", {{"name", name}, {"from", from}, {"lines", lines}, {"revision", Revision()}},
                want);
  }
  // Each route as "name: choices -> end, reaches".
  std::vector<std::string> Routes() {
    std::vector<std::string> out;
    const json answer = Call("GET", "/api/routes");
    for (const json& r : answer["routes"]) {
      std::string line = r["name"].get<std::string>() + ":";
      for (const json& c : r["choices"]) line += " " + c.get<std::string>();
      out.push_back(line + " -> " + r["end"].get<std::string>() + " " + r["path"].get<std::string>() +
                    (r["reaches"] ? "" : ", broken"));
    }
    return out;
  }
  std::vector<std::string> RouteChecks() {
    std::vector<std::string> out;
    const json answer = Call("GET", "/api/check");
    for (const json& d : answer["routes"])
      out.push_back(d["code"].get<std::string>() + " at " + (d["path"].is_null() ? "-" : d["path"].get<std::string>()));
    return out;
  }

  fs::path run_dir_, root_;
  std::unique_ptr<Api> api_;
};

// The odds are those of `veldrin outcomes --json` on the document as it
// stands: a way on added to the death makes every run win, before any save.
TEST_F(RoutesApiTest, TheOddsAreThoseOfTheDocumentAsItStands) {
  json odds = Call("GET", "/api/outcomes");
  EXPECT_EQ(odds["file"], u8"森林.ini");
  EXPECT_DOUBLE_EQ(odds["win_per_run"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(odds["expected_deaths_before_win"].get<double>(), 1);
  ASSERT_EQ(odds["deadliest"].size(), 1u);
  EXPECT_EQ(odds["deadliest"][0]["to"], "12");
  Change("/api/edit", {{"op", "add_child"}, {"path", "12"}, {"text", u8"出来了。"}});
  odds = Call("GET", "/api/outcomes");
  EXPECT_DOUBLE_EQ(odds["win_per_run"].get<double>(), 1);
  EXPECT_EQ(odds["deaths"].size(), 0u);
  bool visit = false;
  for (const json& n : odds["nodes"]) visit |= n["path"] == "121" && n["visit"] == 0.5;
  EXPECT_TRUE(visit) << odds.dump();
  EXPECT_EQ(ReadBytes(root_ / u8"森林.ini"), kStory);
}

TEST_F(RoutesApiTest, ARouteFollowsAMoveAtOnceIsWrittenAtTheSaveAndBreaksWithADelete) {
  // The playtest's lines: "5" is refused and left out, the step command's
  // choice counts, the run ends at the ending.
  const json added = AddRoute(u8"通关", nullptr, {"1", "5", u8"#选择 1"});
  EXPECT_EQ(added["choices"], json({"1", "1"}));
  EXPECT_EQ(added["end"], "ending");
  EXPECT_TRUE(added["reaches"]);
  const std::string written = ReadBytes(RoutesFile());
  EXPECT_NE(written.find(Gbk(u8"[通关]\r\n选择=1 1\r\n结果=结局 111\r\n")), std::string::npos) << written;

  Change("/api/edit", {{"op", "move"}, {"from", "11"}, {"to", "13"}});
  EXPECT_EQ(Routes(), std::vector<std::string>{u8"通关: 3 1 -> ending 131"});
  EXPECT_EQ(ReadBytes(RoutesFile()), written);  // the file keeps the saved story's terms
  // A route saved now is kept in the saved story's terms too.
  AddRoute(u8"走到", nullptr, {"3"});
  EXPECT_NE(ReadBytes(RoutesFile()).find(Gbk(u8"[走到]\r\n选择=1\r\n结果=停在 11\r\n")), std::string::npos);
  EXPECT_EQ(Routes(), (std::vector<std::string>{u8"通关: 3 1 -> ending 131", u8"走到: 3 -> standing 13"}));

  Change("/api/undo");
  EXPECT_EQ(Routes(), (std::vector<std::string>{u8"通关: 1 1 -> ending 111", u8"走到: 1 -> standing 11"}));
  Change("/api/redo");
  const json saved = Change("/api/save", {{"overwrite", false}});
  EXPECT_TRUE(saved["routes_not_written"].is_null());
  const std::string carried = ReadBytes(RoutesFile());
  EXPECT_NE(carried.find(Gbk(u8"[通关]\r\n选择=3 1\r\n结果=结局 131\r\n")), std::string::npos) << carried;
  EXPECT_EQ(Routes(), (std::vector<std::string>{u8"通关: 3 1 -> ending 131", u8"走到: 3 -> standing 13"}));
  EXPECT_EQ(RouteChecks(), std::vector<std::string>{});

  // A delete leaves the routes as they are, and they no longer get through;
  // the check says where; undo heals them.
  Change("/api/edit", {{"op", "delete"}, {"path", "13"}});
  EXPECT_EQ(Routes(), (std::vector<std::string>{u8"通关: 3 1 -> ending 131, broken", u8"走到: 3 -> standing 13, broken"}));
  EXPECT_EQ(RouteChecks(), (std::vector<std::string>{"E301 at 1", "E301 at 1"}));
  const json check = Call("GET", "/api/check")["routes"][0];
  EXPECT_EQ(check["file"], u8".studio/routes/森林.routes");
  EXPECT_EQ(check["line"], 4);
  EXPECT_EQ(check["message"],
            u8"the route “通关” is blocked: step 1 chooses 3 at [1], and the story has no node [13] with a text (the "
            u8"plugin answers that the choice leads nowhere)");
  Change("/api/undo");
  EXPECT_EQ(RouteChecks(), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(RoutesFile()), carried);
}

// A death ends the run: the route saved is the run the group is on, or the
// last one that ended.
TEST_F(RoutesApiTest, APlaytestGivesItsLastRun) {
  EXPECT_EQ(AddRoute("a", nullptr, {"2", "1"})["choices"], json({"1"}));
  EXPECT_EQ(AddRoute("b", nullptr, {"2"})["end"], "death");
  // After the ending only a new start counts.
  EXPECT_EQ(AddRoute("c", "11", {"1", "2", "/state"})["from"], "11");
  EXPECT_EQ(AddRoute("d", "11", {"1", u8"#开始 森林", "1"})["path"], "11");
  EXPECT_EQ(Routes(), (std::vector<std::string>{"a: 1 -> standing 11", "b: 2 -> death 12", "c: 1 -> ending 111",
                                                "d: 1 -> standing 11"}));
  const std::string file = ReadBytes(RoutesFile());
  EXPECT_NE(file.find(Gbk(u8"[a]\r\n选择=1\r\n结果=停在 11\r\n")), std::string::npos) << file;
  EXPECT_NE(file.find(Gbk(u8"[c]\r\n从=11\r\n选择=1\r\n结果=结局 111\r\n")), std::string::npos) << file;
}

TEST_F(RoutesApiTest, AReplayIsComparedWithTheWalk) {
  AddRoute(u8"通关", nullptr, {"1", "1"});
  const auto compare = [&](const json& played) {
    return Call("POST", "/api/routes/compare", {{"name", u8"通关"}, {"played", played}});
  };
  const json start = {{{"type", "reply"}, {"text", u8"你醒了。【1】走【2】停"}}};
  const json way_on = {{{"type", "reply"}, {"text", u8"你走进森林。【1】左"}}};
  const json ending = {{{"type", "reply"}, {"text", u8"出来了。\n本次大冒险结束。"}}};
  EXPECT_EQ(compare({start, way_on, ending}), json({{"same", true}, {"message", nullptr}}));
  const json other = {{{"type", "reply"}, {"text", u8"你这是选到哪里去了。"}}};
  EXPECT_EQ(compare({start, way_on, other})["message"],
            u8"at step 2 the plugins did otherwise than the walk: the walk says at the ending [111], the plugins sent "
            u8"\"你这是选到哪里去了。\"");
  const json died = {{{"type", "error"}, {"text", "the playtest process ended"}}};
  EXPECT_EQ(compare({start, died})["message"], "the replay failed at step 1: the playtest process ended");
  Call("POST", "/api/routes/compare", {{"name", "x"}, {"played", json::array()}}, 404);
  Call("POST", "/api/routes/compare", {{"name", u8"通关"}, {"played", "x"}}, 400);
}

TEST_F(RoutesApiTest, RefusalsChangeNothing) {
  AddRoute(u8"通关", nullptr, {"1", "1"});
  const std::string before = ReadBytes(RoutesFile());
  EXPECT_EQ(AddRoute(u8"通关", nullptr, {"2"}, 422)["error"]["code"], "route_exists");
  EXPECT_EQ(AddRoute("x", nullptr, {"5", "/help"}, 422)["error"]["code"], "route_empty");
  EXPECT_EQ(AddRoute(" x", nullptr, {"2"}, 422)["error"]["code"], "bad_route_name");
  EXPECT_EQ(Call("POST", "/api/routes/add", {{"name", "x"}, {"lines", {"2"}}, {"revision", Revision() + 1}}, 409)
                ["error"]["code"], "playtest_outdated");
  EXPECT_EQ(Call("POST", "/api/routes/add", {{"name", "x"}, {"lines", {2}}, {"revision", Revision()}}, 400)
                ["error"]["code"], "bad_field");
  EXPECT_EQ(Call("POST", "/api/routes/delete", {{"name", "x"}}, 404)["error"]["code"], "no_such_route");
  EXPECT_EQ(ReadBytes(RoutesFile()), before);
  Call("POST", "/api/routes/delete", {{"name", u8"通关"}});
  EXPECT_EQ(Routes(), std::vector<std::string>{});

  // A routes file saved as UTF-8 is read as nothing, said so, and never
  // written over.
  const std::string utf8 = u8"[通关]\r\n选择=1 1\r\n结果=结局\r\n";
  WriteAll(RoutesFile(), utf8);
  EXPECT_EQ(RouteChecks(), std::vector<std::string>{"E302 at -"});
  EXPECT_EQ(AddRoute("y", nullptr, {"2"}, 422)["error"]["code"], "routes_file_unreadable");
  EXPECT_EQ(ReadBytes(RoutesFile()), utf8);

  // Nor is one that cannot be read at all; the checks still answer.
  fs::remove(RoutesFile());
  fs::create_directory(RoutesFile());
  EXPECT_EQ(RouteChecks(), std::vector<std::string>{"E000 at -"});
  EXPECT_EQ(Call("GET", "/api/routes", json(), 400)["error"]["code"], "not_a_file");
  EXPECT_EQ(AddRoute("y", nullptr, {"2"}, 400)["error"]["code"], "not_a_file");
}

}  // namespace
}  // namespace studio
