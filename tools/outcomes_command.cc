// veldrin outcomes: the exact odds of how a story plays for a random group.
#include <CLI/CLI.hpp>

#include <memory>
#include <optional>

#include "story/check.h"
#include "story/outcomes.h"
#include "story/outcomes_report.h"
#include "term/console.h"
#include "term/named_files.h"
#include "tools/commands.h"

namespace tools {
namespace {

struct OutcomesOptions {
  std::string story;
  term::Language language = term::Language::kChinese;
  bool json = false;
};

// The checker's codes of a file the plugins cannot read as GBK: saved as
// UTF-8 without a byte order mark, or bytes that are no GBK.
bool NotGbk(const story::Diagnostic& d) { return d.code == "E002" || d.code == "E003"; }

int RunOutcomes(const OutcomesOptions& o) {
  const std::string label = term::Utf8FromArgument(o.story);
  const term::InputFile file = term::ReadInputFile(o.story);
  if (file.problem != term::InputProblem::kNone) {
    term::SayError(story::FormatDiagnostic(story::UnreadableDiagnostic(label, file, o.language)) + "\n");
    return 1;
  }
  // The same reading as veldrin check's: a file it reports as not GBK is
  // refused with its diagnostic, as the figures of its texts would be of
  // bytes the plugins do not read as the author wrote them.
  std::optional<story::Story> story;
  bool refused = false;
  for (const story::Diagnostic& d : story::CheckStory(label, file.bytes, o.language, &story)) {
    if (!NotGbk(d)) continue;
    term::SayError(story::FormatDiagnostic(d) + "\n");
    refused = true;
  }
  if (refused || !story) return 1;
  const story::Outcomes outcomes = story::ComputeOutcomes(*story);
  if (o.json) {
    term::Say(story::FormatOutcomesJson(label, outcomes));
    return 0;
  }
  for (const std::string& line : story::FormatOutcomes(label, *story, outcomes, o.language)) term::Say(line + "\n");
  return 0;
}

}  // namespace

Command AddOutcomesCommand(CLI::App& program) {
  auto o = std::make_shared<OutcomesOptions>();
  CLI::App* outcomes =
      program.add_subcommand("outcomes", u8"算出随便选的群玩这个故事的精确机会：通关、死亡、步数、最短游戏时间、最致命的选择");
  outcomes->add_option("story", o->story, u8"故事文件")->type_name(u8"游戏.ini")->required();
  outcomes->add_option_function<std::string>(
              "--lang",
              [o](const std::string& lang) { o->language = lang == "en" ? term::Language::kEnglish : term::Language::kChinese; },
              u8"信息的语言：zh（默认）或 en")
      ->check(CLI::IsMember({"zh", "en"}));
  outcomes->add_flag("--json", o->json, u8"JSON 输出（一行）");
  return {outcomes, [o] { return RunOutcomes(*o); }};
}

}  // namespace tools
