// veldrin map: the story tree as DOT, and as SVG through Graphviz.
#include <CLI/CLI.hpp>

#include <fstream>
#include <iterator>
#include <memory>

#include "tools/check.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/input_file.h"
#include "tools/map.h"
#include "tools/stage.h"

namespace tools {
namespace {

struct MapOptions {
  std::string story;
  std::string dot;  // a file for the DOT graph; standard output without it
  std::string svg;
};

int RunMap(const MapOptions& o) {
  const std::string& story_path = o.story;
  const std::string& dot_path = o.dot;
  const std::string& svg_path = o.svg;
  const InputFile file = ReadInputFile(story_path);
  if (file.problem != InputProblem::kNone) {
    SayError(FormatDiagnostic(UnreadableDiagnostic(Utf8FromArgument(story_path), file, Language::kChinese)) + "\n");
    return 1;
  }
  std::optional<Story> story;
  CheckStory(Utf8FromArgument(story_path), file.bytes, Language::kChinese, &story);
  if (!story) {
    SayError(Utf8FromArgument(story_path) + u8"：不是 GBK 文件，先运行 veldrin check --fix-encoding\n");
    return 1;
  }
  const std::string dot = StoryMapDot(*story);
  if (dot_path.empty() && svg_path.empty()) {
    std::fwrite(dot.data(), 1, dot.size(), stdout);
    return 0;
  }
  const std::string dot_file = dot_path.empty() ? svg_path + ".dot" : dot_path;
  std::ofstream(dot_file, std::ios::binary | std::ios::trunc) << dot;
  if (svg_path.empty()) return 0;
  const int status = RunProgram("dot", {"-Tsvg", "-o", svg_path, dot_file});
  if (dot_path.empty()) std::remove(dot_file.c_str());
  if (status != 0) {
    SayError(u8"Graphviz 的 dot 没有运行成功（装上 graphviz 再试）；DOT 可以用 -o 写出\n");
    return 1;
  }
  return 0;
}

}  // namespace

Command AddMapCommand(CLI::App& program) {
  auto o = std::make_shared<MapOptions>();
  CLI::App* map = program.add_subcommand("map", u8"画出故事树：Graphviz 的 DOT，或者 SVG");
  map->add_option("story", o->story, u8"故事文件")->type_name(u8"游戏.ini")->required();
  map->add_option("-o", o->dot, u8"把 DOT 写进这个文件（不写就输出到标准输出）")->type_name(u8"图.dot");
  map->add_option("--svg", o->svg, u8"用 Graphviz 的 dot 画成 SVG")->type_name(u8"图.svg");
  return {map, [o] { return RunMap(*o); }};
}

}  // namespace tools
