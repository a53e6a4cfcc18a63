// veldrin map: the story tree as DOT, and as SVG through Graphviz.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <random>
#include <system_error>

#include "story/check.h"
#include "tools/commands.h"
#include "term/console.h"
#include "term/named_files.h"
#include "term/native_path.h"
#include "term/system_message.h"
#include "story/map.h"
#include "stage/process.h"

namespace tools {
namespace {

// Filled by the command-line parser; an empty path means that output is not asked for.
struct MapOptions {
  std::string story;
  std::string dot;  // a file for the DOT graph; standard output without it
  // A file for the SVG; no SVG is drawn without it.
  std::string svg;
};

// The SVG through Graphviz's dot, from the DOT in a temporary file. Each
// failure says what failed: the SVG's folder, the temporary file, dot not
// found, or dot's own failure (dot's message goes to standard error).
int DrawSvg(const std::string& dot, const std::string& svg_path) {
  std::string reason;
  // A bare file name has an empty parent, the current folder, and skips the folder check.
  const std::filesystem::path svg_folder = term::PathFromText(svg_path).parent_path();
  std::error_code ec;
  if (!svg_folder.empty() && !std::filesystem::is_directory(svg_folder, ec)) {
    term::SayError(u8"无法写出 " + term::Utf8FromArgument(svg_path) + u8"：文件夹 " + term::Utf8FromArgument(term::TextFromPath(svg_folder)) +
             u8" 不存在\n");
    return 1;
  }
  // The random number in the name keeps two runs from sharing a temporary file; an error from
  // temp_directory_path is caught by the ec test just below.
  const std::filesystem::path temporary =
      std::filesystem::temp_directory_path(ec) / ("veldrin-map-" + std::to_string(std::random_device()()) + ".dot");
  const std::string dot_file = term::TextFromPath(temporary);
  // When ec is set the write is never attempted, and the message gives ec's reason instead of the
  // write's.
  if (ec || !term::WriteOutputFile(dot_file, dot, &reason)) {
    term::SayError(u8"无法写出临时文件 " + term::Utf8FromArgument(dot_file) + u8"：" +
                   (ec ? term::ErrorCodeMessage(ec) : reason) + "\n");
    return 1;
  }
  // A negative status means dot could not be started; anything else is dot's own exit code.
  const int status = stage::RunProgram("dot", {"-Tsvg", "-o", svg_path, dot_file});
  // The temporary file is removed before the status is examined, so it goes whatever dot did; a
  // failed removal is ignored.
  std::filesystem::remove(temporary, ec);
  if (status < 0) {
    term::SayError(u8"找不到 Graphviz 的 dot 命令：装上 Graphviz，让 dot 在 PATH 里；DOT 可以先用 -o 写出\n");
    return 1;
  }
  if (status != 0) {
    term::SayError(u8"Graphviz 的 dot 没有画成 " + term::Utf8FromArgument(svg_path) + u8"（退出码 " + std::to_string(status) +
             u8"，它的说明见上）\n");
    return 1;
  }
  return 0;
}

int RunMap(const MapOptions& o) {
  const std::string& story_path = o.story;
  const std::string& dot_path = o.dot;
  const std::string& svg_path = o.svg;
  const term::InputFile file = term::ReadInputFile(story_path);
  if (file.problem != term::InputProblem::kNone) {
    term::SayError(story::FormatDiagnostic(story::UnreadableDiagnostic(term::Utf8FromArgument(story_path), file, term::Language::kChinese)) + "\n");
    return 1;
  }
  std::optional<story::Story> story;
  // The check's diagnostics are not printed here; only whether it produced a story matters.
  story::CheckStory(term::Utf8FromArgument(story_path), file.bytes, term::Language::kChinese, &story);
  if (!story) {
    term::SayError(term::Utf8FromArgument(story_path) + u8"：文件存成了 UTF-8，不是 GBK；veldrin check 会说明怎么转\n");
    return 1;
  }
  const std::string dot = story::StoryMapDot(*story);
  // With neither -o nor --svg, the DOT goes to standard output.
  if (dot_path.empty() && svg_path.empty()) {
    term::SayData(dot);
    return 0;
  }
  std::string reason;
  // With both -o and --svg, the DOT file is written first, and a failed write stops before the SVG
  // is drawn.
  if (!dot_path.empty() && !term::WriteOutputFile(dot_path, dot, &reason)) {
    term::SayError(u8"无法写出 " + term::Utf8FromArgument(dot_path) + u8"：" + reason + "\n");
    return 1;
  }
  return svg_path.empty() ? 0 : DrawSvg(dot, svg_path);
}

}  // namespace

Command AddMapCommand(CLI::App& program) {
  // The options live in a shared object that the run callback keeps after this function returns.
  auto o = std::make_shared<MapOptions>();
  CLI::App* map = program.add_subcommand("map", u8"画出故事树：Graphviz 的 DOT，或者 SVG");
  map->add_option("story", o->story, u8"故事文件")->type_name(u8"游戏.ini")->required();
  map->add_option("-o", o->dot, u8"把 DOT 写进这个文件（不写就输出到标准输出）")->type_name(u8"图.dot");
  map->add_option("--svg", o->svg, u8"用 Graphviz 的 dot 画成 SVG")->type_name(u8"图.svg");
  return {map, [o] { return RunMap(*o); }};
}

}  // namespace tools
