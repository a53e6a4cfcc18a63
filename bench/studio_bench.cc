// Speed of the studio on a story of 10,000 nodes: loading it (reading and
// parsing the file, and the document with every node as the page asks for
// it); one text edited and saved (the edit with its draft, then the save: a
// backup of the old file and the new one, both flushed to disk); a choice
// added, undone and saved; the live checks; two versions compared as the
// history panel asks.
// STORE_BENCH_DIR names the directory of the run directory (made when
// missing); without it a temporary directory is used.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/store_bench_files.h"
#include "studio/api.h"
#include "studio/story_document.h"
#include "studio/story_edits.h"

namespace {

namespace fs = std::filesystem;

constexpr long kNodes = 10000;
constexpr char kName[] = "\xE6\xA3\xAE\xE6\x9E\x97";  // 森林 in UTF-8, as the page sends it

struct RunDirectory {
  std::string dir, temporary;
  RunDirectory() {
    if (const char* d = std::getenv("STORE_BENCH_DIR")) {
      dir = std::string(d) + "/studio_run";
    } else {
      char pattern[] = "/tmp/studio_bench.XXXXXX";
      dir = temporary = mkdtemp(pattern);
    }
    fs::create_directories(Root());
    store_bench::WriteFile(Story(), store_bench::StoryBytes(kNodes));
  }
  ~RunDirectory() {
    std::error_code ignored;
    if (!temporary.empty()) fs::remove_all(temporary, ignored);
  }
  std::string Root() const { return dir + "/config/Veldrin"; }
  std::string Story() const { return Root() + "/\xE6\xA3\xAE\xE6\x9E\x97.ini"; }
};

RunDirectory& Files() {
  static RunDirectory files;
  return files;
}

// The document of the file alone: where every section and key lies.
void BM_ParseDocument(benchmark::State& state) {
  const std::string bytes = store_bench::StoryBytes(kNodes);
  for (auto _ : state) benchmark::DoNotOptimize(studio::StoryDocument(bytes));
  state.counters["story_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseDocument)->Unit(benchmark::kMillisecond);

// What the page waits for when it opens a story: GET /api/story on a fresh
// studio, the file read from disk and the JSON of every node.
void BM_LoadStory(benchmark::State& state) {
  const RunDirectory& files = Files();
  for (auto _ : state) {
    studio::Api api(files.dir);
    const studio::ApiResponse r = api.Handle({"GET", "/api/story", {{"name", kName}}, ""});
    if (r.status != 200) state.SkipWithError(r.body.c_str());
    benchmark::DoNotOptimize(r.body.size());
  }
}
BENCHMARK(BM_LoadStory)->Unit(benchmark::kMillisecond);

// One text edited and saved: POST /api/edit, then POST /api/save.
void BM_EditAndSave(benchmark::State& state) {
  const RunDirectory& files = Files();
  studio::Api api(files.dir);
  int revision = nlohmann::json::parse(api.Handle({"GET", "/api/story", {{"name", kName}}, ""}).body)["revision"];
  static int n = 0;  // every edit a new text, also over the runs of this benchmark
  for (auto _ : state) {
    const nlohmann::json edit = {{"story", kName}, {"revision", revision}, {"op", "set_text"},
                                 {"path", "1213"}, {"text", "edit " + std::to_string(++n)}};
    const studio::ApiResponse e = api.Handle({"POST", "/api/edit", {}, edit.dump()});
    const nlohmann::json save = {{"story", kName}, {"revision", ++revision}};
    const studio::ApiResponse s = api.Handle({"POST", "/api/save", {}, save.dump()});
    if (e.status != 200 || s.status != 200) state.SkipWithError((e.body + s.body).c_str());
  }
}
BENCHMARK(BM_EditAndSave)->Unit(benchmark::kMillisecond);

// A structural edit: a choice added and taken away again (two edits, each
// answered with every node whose kind or place changed), then saved.
void BM_AddChildUndoAndSave(benchmark::State& state) {
  const RunDirectory& files = Files();
  studio::Api api(files.dir);
  int revision = nlohmann::json::parse(api.Handle({"GET", "/api/story", {{"name", kName}}, ""}).body)["revision"];
  for (auto _ : state) {
    const nlohmann::json add = {{"story", kName}, {"revision", revision}, {"op", "add_child"}, {"path", "1213"}};
    const studio::ApiResponse a = api.Handle({"POST", "/api/edit", {}, add.dump()});
    const nlohmann::json undo = {{"story", kName}, {"revision", ++revision}};
    const studio::ApiResponse u = api.Handle({"POST", "/api/undo", {}, undo.dump()});
    const nlohmann::json save = {{"story", kName}, {"revision", ++revision}};
    const studio::ApiResponse s = api.Handle({"POST", "/api/save", {}, save.dump()});
    if (a.status != 200 || u.status != 200 || s.status != 200) state.SkipWithError((a.body + u.body + s.body).c_str());
  }
}
BENCHMARK(BM_AddChildUndoAndSave)->Unit(benchmark::kMillisecond);

// The live checks of the page: the checker's diagnostics of the story, each
// with the node it is about.
void BM_Check(benchmark::State& state) {
  const RunDirectory& files = Files();
  studio::Api api(files.dir);
  for (auto _ : state) {
    const studio::ApiResponse r = api.Handle({"GET", "/api/check", {{"name", kName}}, ""});
    if (r.status != 200) state.SkipWithError(r.body.c_str());
  }
}
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);

// The version the history panel compares the document with: [12…] and
// [13…] swapped (every text names its node's path, so each of their 6,666
// nodes moved for its own text), and of the other texts one in `every`
// changed by a word.
std::string EditedVersion(long every) {
  const std::string bytes = store_bench::StoryBytes(kNodes);
  std::string out = bytes;
  studio::ApplySplices(&out, std::get<studio::Edit>(studio::Swap(studio::StoryDocument(bytes), "12", "13")).splices);
  const std::string way = "\xD5\xD2\xC2\xB7", lost = "\xC3\xD4\xC2\xB7";  // 找路, 迷路
  long n = 0;
  for (std::size_t at = out.find(way); at != std::string::npos; at = out.find(way, at + way.size()))
    if (++n % every == 0) out.replace(at, way.size(), lost);
  return out;
}

// GET /api/history/compare of the file on disk (the edited version) and the
// document (the story as it was opened): both parsed, compared node by node
// with the changed characters of each text, and the answer's JSON.
void BM_CompareVersions(benchmark::State& state) {
  const RunDirectory& files = Files();
  const std::string story = files.Root() + "/\xE5\x8E\x86\xE5\x8F\xB2.ini";  // 历史.ini
  const char* name = "\xE5\x8E\x86\xE5\x8F\xB2";
  store_bench::WriteFile(story, store_bench::StoryBytes(kNodes));
  studio::Api api(files.dir);
  api.Handle({"GET", "/api/story", {{"name", name}}, ""});
  store_bench::WriteFile(story, EditedVersion(state.range(0)));
  std::size_t answer = 0;
  for (auto _ : state) {
    const studio::ApiResponse r = api.Handle({"GET", "/api/history/compare", {{"name", name}, {"a", "document"}, {"b", "disk"}}, ""});
    if (r.status != 200) state.SkipWithError(r.body.c_str());
    answer = r.body.size();
  }
  state.counters["answer_bytes"] = static_cast<double>(answer);
}
// One text in fifty changed, and every text changed.
BENCHMARK(BM_CompareVersions)->Arg(50)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
