// veldrin edit: the studio's structural operations on the command line, for
// scripts and for operators who prefer it. The story file changes only in
// the lines the operation must change; the file it replaces goes to the
// backups; with --config the groups in play on the story follow.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "store/file_name.h"
#include "store/profile_lines.h"
#include "studio/edit_history.h"
#include "studio/story_edits.h"
#include "studio/story_folder.h"
#include "studio/workspace.h"
#include "tools/commands.h"
#include "term/console.h"
#include "term/encoding.h"
#include "store/game_names.h"
#include "term/native_path.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

struct EditOptions {
  std::string story;   // the file, as given
  std::string config;  // the main configuration file, or empty
  std::string operation;
  std::vector<std::string> paths;  // as given
  std::string groups = "follow";
  std::string lang = "zh";
  bool dry_run = false;
};

studio::Language LanguageOf(const EditOptions& o) {
  return o.lang == "en" ? studio::Language::kEnglish : studio::Language::kChinese;
}

studio::EditResult Operation(const studio::StoryDocument& story, const std::string& op,
                             const std::vector<std::string>& p) {
  if (op == "move") return studio::Move(story, p[0], p[1]);
  if (op == "swap") return studio::Swap(story, p[0], p[1]);
  if (op == "delete") return studio::Delete(story, p[0]);
  return studio::Insert(story, p[0], std::nullopt);
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  store::LineCursor cursor(text);
  store::LineSpan span;
  while (cursor.Next(&span)) lines.push_back(text.substr(span.begin, span.end - span.begin));
  return lines;
}

// The lines [first, last] (from 1) of `lines`, each with its number and `sign`.
void ShowLines(const char* sign, const std::vector<std::string_view>& lines, int first, int last) {
  for (int n = first; n <= last && n <= static_cast<int>(lines.size()); ++n)
    term::Say(std::string(sign) + std::to_string(n) + ": " + term::ShowGbk(lines[static_cast<std::size_t>(n - 1)]) + "\n");
}

// The lines an edit changes: the old ones with "-", the new ones with "+".
void ShowChanges(const std::string& before, const std::string& after, std::vector<studio::Splice> splices) {
  std::sort(splices.begin(), splices.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  const std::vector<std::string_view> old_lines = LinesOf(before), new_lines = LinesOf(after);
  long shift = 0;
  for (const studio::Splice& s : splices) {
    if (s.length > 0)
      ShowLines("- ", old_lines, store::ProfileLineOf(before, s.offset), store::ProfileLineOf(before, s.offset + s.length - 1));
    const std::size_t at = static_cast<std::size_t>(static_cast<long>(s.offset) + shift);
    if (!s.bytes.empty())
      ShowLines("+ ", new_lines, store::ProfileLineOf(after, at), store::ProfileLineOf(after, at + s.bytes.size() - 1));
    shift += static_cast<long>(s.bytes.size()) - static_cast<long>(s.length);
  }
}

// A file the operator named, as an absolute path: the backups and the story's
// name below the configuration root are found from it.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  return path.empty() ? path : term::TextFromPath(fs::absolute(term::PathFromText(path), ec).lexically_normal());
}

// The story's name (GBK) below the folder's root, as the plugins name it:
// nothing when that name leads to another file than `story` (one not ending
// in .ini, or outside the folder), which a save would then not replace.
std::optional<std::string> StoryNameIn(const studio::StoryFolder& folder, const std::string& story) {
  fs::path relative = term::PathFromText(story).lexically_relative(term::PathFromText(folder.root()));
  relative.replace_extension();
  const text::Text gbk = store::GbkFileName(term::TextFromPath(relative));
  const std::string name(gbk.data(), gbk.size());
  const std::optional<std::string> path = folder.StoryPath(name);
  std::error_code ec;
  if (!path || !fs::equivalent(term::PathFromText(*path), term::PathFromText(story), ec)) return std::nullopt;
  return name;
}

int Run(EditOptions o) {
  o.story = Absolute(o.story);
  o.config = Absolute(o.config);
  const studio::Language language = LanguageOf(o);
  const auto refuse = [&](const studio::Problem& p) {
    term::SayError(Describe(p, language) + "\n");
    return 1;
  };
  const std::size_t wanted = o.operation == "move" || o.operation == "swap" ? 2 : 1;
  if (o.paths.size() != wanted) {
    term::SayError(u8"veldrin edit " + o.operation + u8"：需要 " + std::to_string(wanted) + u8" 个节点路径\n");
    return kUsageError;
  }
  std::vector<std::string> paths(wanted);
  for (std::size_t i = 0; i < wanted; ++i)
    if (!term::GbkFromArgument(o.paths[i], &paths[i])) return refuse({"text_not_gbk", {term::Utf8FromArgument(o.paths[i])}});

  studio::Problem unreadable;
  const std::optional<std::string> bytes = studio::StoryFolder::Read(o.story, &unreadable);
  if (!bytes) return refuse(unreadable);
  // The groups' folder, and the one the file is saved and backed up in as
  // the studio keeps them: the configuration root with --config.
  const studio::StoryFolder folder = studio::StoryFolder::ForRoot(
      term::TextFromPath(term::PathFromText(o.config.empty() ? o.story : o.config).parent_path()));
  const std::optional<std::string> name = StoryNameIn(folder, o.story);
  if (!name) return refuse({"not_story_file", {term::Utf8FromArgument(o.story)}});
  studio::EditHistory history(*bytes);
  const studio::StoryDocument& story = history.document();
  if (story.readonly()) return refuse(*story.readonly());
  const studio::EditResult result = Operation(story, o.operation, paths);
  if (const auto* p = std::get_if<studio::Problem>(&result)) return refuse(*p);
  const studio::Edit& edit = std::get<studio::Edit>(result);
  const studio::GroupChoice choice = o.groups == "leave" ? studio::GroupChoice::kLeave : studio::GroupChoice::kFollow;
  if (auto p = history.Apply(edit, choice)) return refuse(*p);

  std::vector<studio::GroupMove> moves;
  if (!o.config.empty())
    for (const studio::GroupInPlay& g : studio::ReadGroups(o.config).playing)
      if (g.story == *name && history.GroupPath(g.progress) != g.progress)
        moves.push_back({g.group, g.progress, history.GroupPath(g.progress)});

  const bool zh = language == studio::Language::kChinese;
  ShowChanges(*bytes, history.document().bytes(), edit.splices);
  for (const studio::GroupMove& m : moves)
    term::Say((zh ? u8"群 " + term::ShowGbk(m.group) + u8" 的进度 " : "progress of group " + term::ShowGbk(m.group) + ": ") +
        term::ShowGbk(m.progress) + " -> " + term::ShowGbk(*m.becomes) + "\n");
  if (o.dry_run) {
    term::Say(zh ? u8"（--dry-run：什么都没有写）\n" : "(--dry-run: nothing was written)\n");
    return 0;
  }
  if (edit.splices.empty()) return 0;
  std::string backup;
  if (auto p = folder.Save(*name, history.document().bytes(), &backup)) return refuse(*p);
  if (!backup.empty())
    term::Say((zh ? u8"原文件保存在 " : "the file as it was is kept in ") + term::Utf8FromArgument(backup) + "\n");
  for (const studio::GroupMove& m : moves)
    if (auto p = studio::WriteGroupKey(o.config, m.group, store::kProgressKey, &*m.becomes)) return refuse(*p);
  return 0;
}

}  // namespace

Command AddEditCommand(CLI::App& program) {
  auto options = std::make_shared<EditOptions>();
  CLI::App* app = program.add_subcommand(
      "edit", u8"改动故事的结构：移动或重新编号一个节点和它下面的节（move）、删除（delete）、互换（swap）、"
              u8"在某处腾出一个选项（insert）；只改需要改的行");
  app->add_option("story", options->story, u8"故事文件（游戏.ini）")->required();
  app->add_option("operation", options->operation, u8"move 从 到 | delete 路径 | swap 路径 路径 | insert 路径")
      ->required()
      ->check(CLI::IsMember({"move", "delete", "swap", "insert"}));
  app->add_option("paths", options->paths, u8"节点路径，比如 12 13");
  app->add_option("--config", options->config, u8"生存配置.ini：正在玩这个故事的群跟着走");
  app->add_option("--groups", options->groups, u8"follow（默认：跟着走；删除时回到开头）或 leave（不动）")
      ->check(CLI::IsMember({"follow", "leave"}));
  app->add_flag("--dry-run", options->dry_run, u8"只显示会改哪些行，什么都不写");
  app->add_option("--lang", options->lang, u8"信息的语言：zh 或 en")->check(CLI::IsMember({"zh", "en"}));
  return {app, [options] { return Run(*options); }};
}

}  // namespace tools
