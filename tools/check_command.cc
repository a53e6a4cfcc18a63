// veldrin check: the checker on story files and the main configuration file,
// with the safe conversion of files saved as UTF-8, and the saved routes of
// each story whose routes file the studio keeps beside it.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "store/profile_lines.h"
#include "store/store.h"
#include "story/check.h"
#include "story/report_messages.h"
#include "story/routes.h"
#include "tools/commands.h"
#include "tools/story_files.h"
#include "term/console.h"
#include "term/named_files.h"
#include "term/native_path.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

struct CheckOptions {
  std::vector<std::string> stories;
  std::string config;
  term::Language language = term::Language::kChinese;
  bool json = false;
  bool fix = false;
  bool summary = true;
};

// Keeps the original next to the file under the first free name
// file.bak, file.bak1, ... and replaces the file through a temporary file.
bool Replace(const std::string& path, const std::string& bytes, std::string* backup) {
  std::error_code ec;
  *backup = path + ".bak";
  for (int n = 1; fs::exists(term::PathFromText(*backup), ec); ++n) *backup = path + ".bak" + std::to_string(n);
  if (!fs::copy_file(term::PathFromText(path), term::PathFromText(*backup), ec)) return false;
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) return false;
  }
  fs::rename(term::PathFromText(temporary), term::PathFromText(path), ec);
  return !ec;
}

// Converts a file saved as UTF-8 to GBK when --fix-encoding asks for it;
// the note or the error goes to `out`.
void FixEncoding(const std::string& path, std::string* bytes, term::Language language, std::vector<story::Diagnostic>* out) {
  const std::string label = term::Utf8FromArgument(path);
  std::size_t bad = 0;
  const story::FileEncoding encoding = story::DetectEncoding(*bytes, &bad);
  if (encoding != story::FileEncoding::kUtf8 && encoding != story::FileEncoding::kUtf8Bom) return;
  std::string gbk, backup;
  if (!story::ConvertUtf8File(*bytes, &gbk)) {
    const std::size_t bad = story::FirstUnconvertible(*bytes);
    out->push_back(story::MakeDiagnostic(label, store::ProfileLineOf(*bytes, bad), "E004", language,
                                  {story::ShowUtf8Character(*bytes, bad, language)}));
    return;
  }
  if (!Replace(path, gbk, &backup)) {
    out->push_back(story::MakeDiagnostic(label, 1, "E004/write", language));
    return;
  }
  out->push_back(story::MakeDiagnostic(label, 1, "N005", language, {term::Utf8FromArgument(backup)}));
  *bytes = gbk;
}

// The conversion's diagnostics among the checker's, in line order.
void SortByLine(std::vector<story::Diagnostic>* diagnostics) {
  std::stable_sort(diagnostics->begin(), diagnostics->end(),
                   [](const story::Diagnostic& a, const story::Diagnostic& b) { return a.line < b.line; });
}

// The result of one file: its diagnostics, the story's summary unless
// --no-summary, and one line when it has neither errors nor warnings. With
// --json all of it as one line of JSON.
void Report(const CheckOptions& o, const std::string& file, const std::vector<story::Diagnostic>& diagnostics,
            const story::Story* story, const story::ConfigFigures* config) {
  if (o.json) {
    term::Say(story::FormatJson(file, diagnostics, o.summary ? story : nullptr));
    return;
  }
  for (const story::Diagnostic& d : diagnostics) term::Say(story::FormatDiagnostic(d) + "\n");
  if (story != nullptr && o.summary)
    for (const std::string& line : story::FormatSummary(file, *story, o.language)) term::Say(line + "\n");
  if (!story::HasProblems(diagnostics)) term::Say(story::FormatClean(file, story, config, diagnostics, o.language) + "\n");
}

// The routes of the story file `path` when the studio keeps a routes file
// for it (in the configuration root of --config, else of the story's
// folder), walked on `story`, as a file of their own; true when one of them
// is an error.
bool CheckSavedRoutes(const CheckOptions& o, const std::string& path, const story::Story& story) {
  const studio::StoryFolder folder = FolderOf(Absolute(path), Absolute(o.config));
  const auto name = StoryNameIn(folder, Absolute(path));
  if (!std::holds_alternative<std::string>(name)) return false;
  const std::string routes = folder.RoutesPath(std::get<std::string>(name));
  std::error_code ec;
  if (!fs::exists(term::PathFromText(routes), ec)) return false;
  // Named from where the operator stands, as the story was.
  const std::string label = term::Utf8FromArgument(term::TextFromPath(
      term::PathFromText(routes).lexically_proximate(fs::current_path(ec))));
  const term::InputFile file = term::ReadInputFile(routes);
  if (file.problem != term::InputProblem::kNone) {
    Report(o, label, {story::UnreadableDiagnostic(label, file, o.language)}, nullptr, nullptr);
    return true;
  }
  const story::RoutesFile read = story::ReadRoutes(label, file.bytes, o.language);
  std::vector<story::Diagnostic> diagnostics = read.problems;
  for (story::Diagnostic& d : story::CheckRoutes(label, read.routes, story, o.language)) diagnostics.push_back(std::move(d));
  SortByLine(&diagnostics);
  if (o.json) {
    term::Say(story::FormatJson(label, diagnostics, nullptr));
  } else {
    for (const story::Diagnostic& d : diagnostics) term::Say(story::FormatDiagnostic(d) + "\n");
    // A routes file has no notes: clean means no diagnostic at all.
    if (diagnostics.empty())
      term::Say(story::ReportText("clean", o.language,
                                  {label, story::ReportText("routes_holds", o.language, {std::to_string(read.routes.size())}),
                                   "0"}) +
                "\n");
  }
  return story::HasErrors(diagnostics);
}

int RunCheck(const CheckOptions& o) {
  bool errors = false;
  auto unreadable = [&](const std::string& path, const term::InputFile& file) {
    const std::string label = term::Utf8FromArgument(path);
    Report(o, label, {story::UnreadableDiagnostic(label, file, o.language)}, nullptr, nullptr);
    errors = true;
  };
  for (const std::string& path : o.stories) {
    term::InputFile file = term::ReadInputFile(path);
    if (file.problem != term::InputProblem::kNone) {
      unreadable(path, file);
      continue;
    }
    std::vector<story::Diagnostic> diagnostics;
    if (o.fix) FixEncoding(path, &file.bytes, o.language, &diagnostics);
    std::optional<story::Story> story;
    const std::string label = term::Utf8FromArgument(path);
    for (story::Diagnostic& d : story::CheckStory(label, file.bytes, o.language, &story)) diagnostics.push_back(std::move(d));
    SortByLine(&diagnostics);
    errors |= story::HasErrors(diagnostics);
    Report(o, label, diagnostics, story ? &*story : nullptr, nullptr);
    if (story) errors |= CheckSavedRoutes(o, path, *story);
  }
  if (!o.config.empty()) {
    term::InputFile file = term::ReadInputFile(o.config);
    if (file.problem != term::InputProblem::kNone) {
      unreadable(o.config, file);
    } else {
      std::vector<story::Diagnostic> diagnostics;
      if (o.fix) FixEncoding(o.config, &file.bytes, o.language, &diagnostics);
      // story::Story files lie next to the main configuration file, in the
      // configuration root.
      const std::string root = term::TextFromPath(term::PathFromText(o.config).parent_path());
      const story::StoryReader read_story = [&root](std::string_view name) -> std::optional<std::string> {
        const text::Text path = store::StoryFileIn(root.empty() ? "." : root, name);
        if (path.empty()) return std::nullopt;
        term::InputFile story = term::ReadInputFile(std::string(path.data(), path.size()));
        if (story.problem != term::InputProblem::kNone) return std::nullopt;
        return std::move(story.bytes);
      };
      const std::string label = term::Utf8FromArgument(o.config);
      story::ConfigFigures figures;
      for (story::Diagnostic& d : story::CheckMainConfig(label, file.bytes, o.language, read_story, &figures))
        diagnostics.push_back(std::move(d));
      SortByLine(&diagnostics);
      errors |= story::HasErrors(diagnostics);
      Report(o, label, diagnostics, nullptr, &figures);
    }
  }
  return errors ? 1 : 0;
}

}  // namespace

Command AddCheckCommand(CLI::App& program) {
  auto o = std::make_shared<CheckOptions>();
  CLI::App* check = program.add_subcommand("check", u8"检查故事文件和主配置（生存配置.ini）");
  check->add_option("stories", o->stories, u8"要检查的故事文件")->type_name(u8"游戏.ini");
  check->add_option("--config", o->config, u8"连主配置一起检查")->type_name(u8"生存配置.ini");
  check->add_option_function<std::string>(
           "--lang", [o](const std::string& lang) { o->language = lang == "en" ? term::Language::kEnglish : term::Language::kChinese; },
           u8"信息的语言：zh（默认）或 en")
      ->check(CLI::IsMember({"zh", "en"}));
  check->add_flag("--json", o->json, u8"JSON 输出（每个文件一行）");
  check->add_flag("--fix-encoding", o->fix, u8"把存成 UTF-8 的文件安全地转成 GBK（留 .bak 备份）");
  check->add_flag_callback("--no-summary", [o] { o->summary = false; }, u8"只列问题，不要摘要和路径");
  check->parse_complete_callback([o] {
    if (o->stories.empty() && o->config.empty())
      throw CLI::ValidationError("check", u8"至少要一个游戏文件或 --config");
  });
  return {check, [o] { return RunCheck(*o); }};
}

}  // namespace tools
