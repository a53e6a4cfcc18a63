// Speed of the odds of a story of 10,000 nodes (the store benchmarks' story,
// three choices at every node): the figures from the tree the studio and the
// checker already build, the same with their JSON, and for scale the tree
// built from the file's bytes.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/store_bench_files.h"
#include "story/outcomes.h"
#include "story/outcomes_report.h"
#include "story/profile_view.h"
#include "story/story.h"

namespace {

constexpr long kNodes = 10000;

const story::Story& Tree() {
  static const story::Story tree = story::BuildStory(story::ParseProfile(store_bench::StoryBytes(kNodes)));
  return tree;
}

// Every figure: visits down the tree, wins up it, the choices, the deadliest.
void BM_Outcomes(benchmark::State& state) {
  const story::Story& tree = Tree();
  for (auto _ : state) benchmark::DoNotOptimize(story::ComputeOutcomes(tree));
  state.counters["nodes"] = static_cast<double>(tree.reached.size());
}
BENCHMARK(BM_Outcomes)->Unit(benchmark::kMillisecond);

// What veldrin outcomes --json does after reading the file: the figures and
// their JSON (every node and every choice).
void BM_OutcomesJson(benchmark::State& state) {
  const story::Story& tree = Tree();
  for (auto _ : state) benchmark::DoNotOptimize(story::FormatOutcomesJson("bench.ini", story::ComputeOutcomes(tree)));
}
BENCHMARK(BM_OutcomesJson)->Unit(benchmark::kMillisecond);

// The tree itself from the file's bytes, which the figures stand on.
void BM_BuildTree(benchmark::State& state) {
  const std::string bytes = store_bench::StoryBytes(kNodes);
  for (auto _ : state) benchmark::DoNotOptimize(story::BuildStory(story::ParseProfile(bytes)));
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
