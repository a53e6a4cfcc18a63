// veldrin edit: the studio's story edits on the command line, for scripts and
// for operators who prefer it: every row of the one table of edits
// (studio/edit_table.h), its arguments in order and its options, saved
// through the studio's own workspace. The story file changes only in the lines the edit must
// change, the choice labels of the parents' texts following it unless
// --keep-labels; the file it replaces goes to the backups; its saved routes
// follow a rename, and with --config so do the groups in play on the story.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "store/profile_lines.h"
#include "studio/edit_table.h"
#include "studio/story_folder.h"
#include "studio/workspace.h"
#include "term/console.h"
#include "term/encoding.h"
#include "term/native_path.h"
#include "tools/change_messages.h"
#include "tools/commands.h"
#include "tools/story_files.h"

namespace tools {
namespace {

struct EditOptions {
  std::string story;   // the file, as given
  std::string config;  // the main configuration file, or empty
  std::string operation;
  std::vector<std::string> arguments;         // in their places, as given
  std::map<std::string, std::string> options;  // the arguments given as options, by their names ("1": a flag)
  std::string groups = studio::GroupChoiceName(studio::GroupChoice::kFollow);
  std::string lang = "zh";
  bool dry_run = false;
  bool keep_labels = false;
};

term::Language LanguageOf(const EditOptions& o) {
  return o.lang == "en" ? term::Language::kEnglish : term::Language::kChinese;
}

std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  store::LineCursor cursor(text);
  store::LineSpan span;
  while (cursor.Next(&span)) lines.push_back(text.substr(span.begin, span.end - span.begin));
  return lines;
}

// A line of the story as it reads: a UTF-8 story's lines are UTF-8 already
// (without the byte order mark).
std::string ShownLine(std::string_view line, bool utf8) {
  if (!utf8) return term::ShowGbk(line);
  line.remove_prefix(term::Utf8MarkSize(line));
  return term::IsUtf8(line) ? std::string(line) : term::ShowGbk(line);
}

// The lines [first, last] (from 1) of `lines`, each with its number and `sign`.
void ShowLines(const char* sign, const std::vector<std::string_view>& lines, int first, int last, bool utf8) {
  for (int n = first; n <= last && n <= static_cast<int>(lines.size()); ++n)
    term::Say(std::string(sign) + std::to_string(n) + ": " + ShownLine(lines[static_cast<std::size_t>(n - 1)], utf8) + "\n");
}

// The lines an edit changes: the old ones with "-", the new ones with "+".
void ShowChanges(const std::string& before, const std::string& after, std::vector<studio::Splice> splices, bool utf8) {
  std::sort(splices.begin(), splices.end(), [](const auto& a, const auto& b) { return a.offset < b.offset; });
  const std::vector<std::string_view> old_lines = LinesOf(before), new_lines = LinesOf(after);
  long shift = 0;
  for (const studio::Splice& s : splices) {
    if (s.length > 0)
      ShowLines("- ", old_lines, store::ProfileLineOf(before, s.offset), store::ProfileLineOf(before, s.offset + s.length - 1),
                utf8);
    const std::size_t at = static_cast<std::size_t>(static_cast<long>(s.offset) + shift);
    if (!s.bytes.empty())
      ShowLines("+ ", new_lines, store::ProfileLineOf(after, at), store::ProfileLineOf(after, at + s.bytes.size() - 1), utf8);
    shift += static_cast<long>(s.bytes.size()) - static_cast<long>(s.length);
  }
}

// An argument given as an option: "--" and its name with "-" for "_".
std::string OptionName(const studio::EditArgument& a) {
  std::string name = std::string("--") + a.name;
  std::replace(name.begin(), name.end(), '_', '-');
  return name;
}

// How the help shows the arguments of a row: "from to [--from-story 故事名]".
std::string ArgumentNames(const studio::EditOperation& op) {
  std::string names;
  for (const studio::EditArgument& a : op.arguments) {
    std::string shown = a.positional() ? a.name : OptionName(a);
    if (a.kind == studio::ArgumentKind::kStory) shown += u8" 故事名";
    if (a.kind == studio::ArgumentKind::kNumbers) shown += " 1,3";
    names += " " + (a.optional ? "[" + shown + "]" : shown);
  }
  return names;
}

// The operation's arguments by the names of its row, in GBK: those in their
// places in order, the others from their options. The status to end with
// when they do not fit it (and why, on standard error), or 0.
int ArgumentsOf(const EditOptions& o, const studio::EditOperation& op, studio::EditArguments* out) {
  std::size_t required = 0, places = 0;
  std::size_t options = 0;  // the options given that are the row's
  for (const studio::EditArgument& a : op.arguments) {
    if (a.positional()) {
      ++places;
      required += a.optional ? 0 : 1;
    } else {
      options += o.options.count(a.name);
    }
  }
  if (o.arguments.size() < required || o.arguments.size() > places || options != o.options.size()) {
    term::SayError(ChangeText("arguments", LanguageOf(o), {"edit " + o.operation, ArgumentNames(op)}) + "\n");
    return kUsageError;
  }
  std::size_t place = 0;
  for (const studio::EditArgument& a : op.arguments) {
    const std::string* given = a.positional() ? (place < o.arguments.size() ? &o.arguments[place++] : nullptr)
                                              : (o.options.count(a.name) ? &o.options.at(a.name) : nullptr);
    if (given == nullptr) continue;
    std::string gbk;
    if (!term::GbkFromArgument(*given, &gbk)) {
      term::SayError(studio::Describe({"text_not_gbk", {term::Utf8FromArgument(*given)}}, LanguageOf(o)) + "\n");
      return 1;
    }
    (*out)[a.name] = gbk;
  }
  return 0;
}

// The hits a replace took, one line each, as the operator finds them.
void ShowReplaced(const std::vector<studio::TextHit>& hits, term::Language language) {
  for (const studio::TextHit& h : hits)
    term::Say(ChangeText("replaced_hit", language,
                         {std::to_string(h.number), term::ShowGbk(h.section), term::ShowGbk(h.key),
                          std::to_string(h.line), term::ShowGbk(h.before), term::ShowGbk(h.match),
                          term::ShowGbk(h.after)}) +
              "\n");
}

int Run(EditOptions o) {
  o.story = Absolute(o.story);
  o.config = Absolute(o.config);
  const term::Language language = LanguageOf(o);
  const auto refuse = [&](const studio::Problem& p) {
    term::SayError(studio::Describe(p, language) + "\n");
    return 1;
  };
  const studio::EditOperation& op = *studio::FindEditOperation(o.operation);
  studio::EditArguments arguments;
  if (const int status = ArgumentsOf(o, op, &arguments)) return status;

  // The folder the story is saved and backed up in as the studio keeps it:
  // the configuration root with --config, whose groups then follow.
  studio::StoryFolder folder = FolderOf(o.story, o.config);
  studio::Problem unreadable;
  if (!studio::StoryFolder::Read(o.story, &unreadable)) return refuse(unreadable);
  const auto named = StoryNameIn(folder, o.story);
  if (const studio::Problem* p = std::get_if<studio::Problem>(&named)) return refuse(*p);
  const std::string& name = std::get<std::string>(named);
  studio::Workspace workspace(std::move(folder), {false, !o.config.empty(), false});
  const auto opened = workspace.Open(name);
  if (const auto* p = std::get_if<studio::Problem>(&opened)) return refuse(*p);
  studio::OpenStory& story = *std::get<studio::OpenStory*>(opened);
  const std::string before = story.history->document().bytes();
  // Another story named by an argument: a story of the same folder, as its
  // file holds it.
  const studio::StoryLookup stories = [&workspace](std::string_view other)
      -> std::variant<const studio::StoryDocument*, studio::Problem> {
    const auto found = workspace.Open(other);
    if (const auto* p = std::get_if<studio::Problem>(&found)) return *p;
    return &std::get<studio::OpenStory*>(found)->history->document();
  };
  const studio::EditResult result = op.make(story.history->document(), arguments, o.keep_labels, stories);
  const studio::GroupChoice choice = *studio::GroupChoiceNamed(o.groups);
  const auto applied = workspace.Apply(story, result, choice);
  if (const auto* p = std::get_if<studio::Problem>(&applied)) return refuse(*p);

  const studio::Edit& edit = std::get<studio::Edit>(result);
  ShowReplaced(edit.replaced, language);
  ShowChanges(before, story.history->document().bytes(), edit.splices, story.history->document().utf8());
  if (!edit.labels.empty()) {
    std::string paths;
    for (const std::string& path : edit.labels) paths += (paths.empty() ? "[" : " [") + term::ShowGbk(path) + "]";
    term::Say(studio::Describe({"labels_followed", {paths}}, language) + "\n");
  }
  for (const studio::GroupMove& m : std::get<std::vector<studio::GroupMove>>(applied))
    if (m.becomes)
      term::Say(ChangeText("group_moves", language,
                           {term::ShowGbk(m.group), term::ShowGbk(m.progress), term::ShowGbk(*m.becomes)}) + "\n");
  if (o.dry_run) {
    term::Say(ChangeText("dry_run", language) + "\n");
    return 0;
  }
  if (!story.history->dirty()) return 0;
  const auto saved = workspace.Save(story, false);
  if (const auto* p = std::get_if<studio::Problem>(&saved)) return refuse(*p);
  if (const auto& problem = std::get<studio::SaveReport>(saved).routes_not_written) refuse(*problem);
  const std::string& backup = std::get<studio::SaveReport>(saved).backup;
  if (!backup.empty())
    term::Say(ChangeText("backup", language, {term::Utf8FromArgument(backup)}) + "\n");
  return 0;
}

}  // namespace

Command AddEditCommand(CLI::App& program) {
  auto options = std::make_shared<EditOptions>();
  std::string operations, names;
  std::vector<std::string> known;
  for (const studio::EditOperation& op : studio::EditOperations()) {
    known.push_back(op.name);
    operations += std::string("\n  ") + op.name + ArgumentNames(op) + u8"：" + op.help;
  }
  CLI::App* app = program.add_subcommand(
      "edit", u8"改动故事：和工作室里一样的操作，只改需要改的行；原文件留作备份" + operations);
  app->add_option("story", options->story, u8"故事文件（游戏.ini）")->required();
  app->add_option("operation", options->operation, u8"操作（见上）")->required()->check(CLI::IsMember(known));
  app->add_option("arguments", options->arguments, u8"操作的参数，按上面的顺序：节点路径（比如 12 13）或文本");
  app->add_option("--config", options->config, u8"生存配置.ini：正在玩这个故事的群跟着走");
  app->add_option("--groups", options->groups,
                  u8"follow（默认：跟着走——改名时随节点改，删除时回到开头）或 leave（不动）")
      ->check(CLI::IsMember({studio::GroupChoiceName(studio::GroupChoice::kFollow),
                             studio::GroupChoiceName(studio::GroupChoice::kLeave)}));
  // The arguments that are options, once each whichever rows take them.
  for (const studio::EditOperation& op : studio::EditOperations())
    for (const studio::EditArgument& a : op.arguments) {
      if (a.positional() || app->get_option_no_throw(OptionName(a)) != nullptr) continue;
      const std::string name = a.name;
      if (a.kind == studio::ArgumentKind::kFlag)
        app->add_flag_callback(OptionName(a), [options, name] { options->options[name] = "1"; },
                               std::string(u8"见上：") + op.name);
      else
        app->add_option_function<std::string>(OptionName(a),
                                              [options, name](const std::string& v) { options->options[name] = v; },
                                              std::string(u8"见上：") + op.name);
    }
  app->add_flag("--dry-run", options->dry_run, u8"只显示会改哪些行（replace 还列出每一处和它的编号），什么都不写");
  app->add_flag("--keep-labels", options->keep_labels,
                u8"不改剧情里的选项标签【1】【2】…（默认：移动、交换、插入、补缺口时跟着改上一级节点剧情里的标签）");
  app->add_option("--lang", options->lang, u8"信息的语言：zh 或 en")->check(CLI::IsMember({"zh", "en"}));
  return {app, [options] { return Run(*options); }};
}

}  // namespace tools
