// veldrin story: the stories of a run directory as a library, on the command
// line: list, and every row of the library's table (studio/library_table.h)
// — new, rename, copy, delete into the trash and restore from it — each
// tried first with --dry-run if the operator likes.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studio/library_table.h"
#include "studio/workspace.h"
#include "term/console.h"
#include "term/encoding.h"
#include "term/native_path.h"
#include "tools/change_messages.h"
#include "tools/commands.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Filled in by the CLI11 options of AddStoryCommand and read by Run.
struct StoryOptions {
  std::string dir = ".";
  std::string operation;
  std::vector<std::string> arguments;           // in their places, as given
  std::map<std::string, std::string> options;   // the arguments given as --name
  // Only "en" selects English in LanguageOf; any other value gives Chinese.
  std::string lang = "zh";
  bool dry_run = false;
};

term::Language LanguageOf(const StoryOptions& o) {
  return o.lang == "en" ? term::Language::kEnglish : term::Language::kChinese;
}

// A negative node count is shown as "?", and the trash header is printed only when the trash holds
// something.
int List(const studio::Workspace& w, term::Language language) {
  term::Say(ChangeText("story_list_header", language) + "\n");
  for (const studio::StoryFacts& f : studio::Library(w))
    term::Say(ChangeText("story_list_row", language,
                         {term::ShowGbk(f.name), f.nodes < 0 ? "?" : std::to_string(f.nodes), std::to_string(f.playing),
                          f.draft ? ChangeText("story_list_draft", language) : ""}) +
              "\n");
  const std::vector<studio::TrashedStory> trash = studio::Trash(w);
  if (!trash.empty()) term::Say(ChangeText("trash_header", language) + "\n");
  for (const studio::TrashedStory& t : trash)
    term::Say(ChangeText("trash_row", language, {t.id, term::ShowGbk(t.name), t.deleted_at}) + "\n");
  return 0;
}

// What was done (or would be), as the operator reads it.
void Tell(const StoryOptions& o, const studio::LibraryArguments& a, const studio::LibraryReport& report) {
  const term::Language language = LanguageOf(o);
  // Optional arguments that were not given are absent from the map and are shown as an empty
  // string.
  const auto shown = [&a](const char* name) { return a.count(name) ? term::ShowGbk(a.at(name)) : std::string(); };
  if (o.operation == "new") term::Say(ChangeText("story_new", language, {shown("name")}) + "\n");
  if (o.operation == "rename") term::Say(ChangeText("story_rename", language, {shown("story"), shown("to")}) + "\n");
  if (o.operation == "copy") term::Say(ChangeText("story_copy", language, {shown("story"), shown("to")}) + "\n");
  // When the report carries no trash id, "-" is shown in its place.
  if (o.operation == "delete")
    term::Say(ChangeText("story_delete", language, {shown("story"), report.trash_id.empty() ? "-" : report.trash_id}) +
              "\n");
  if (o.operation == "restore") term::Say(ChangeText("story_restore", language, {shown("id")}) + "\n");
  // Group names are joined with ", ", each shown as GBK text.
  if (!report.groups.empty()) {
    std::string groups;
    for (const std::string& g : report.groups) groups += (groups.empty() ? "" : ", ") + term::ShowGbk(g);
    term::Say(ChangeText("story_groups", language, {groups}) + "\n");
  }
  // The dry-run notice follows the message, so the operator reads what would have been done.
  if (o.dry_run) term::Say(ChangeText("dry_run", language) + "\n");
}

int Run(const StoryOptions& o) {
  const term::Language language = LanguageOf(o);
  std::error_code ec;
  // The error code is set aside; a directory that cannot be resolved fails the IsRunDirectory
  // check just below.
  const std::string run_dir =
      term::TextFromPath(fs::absolute(term::PathFromText(o.dir), ec).lexically_normal());
  if (!IsRunDirectory(run_dir)) {
    term::SayError(studio::Describe({"no_run_directory", {term::Utf8FromArgument(run_dir)}}, language) + "\n");
    return 1;
  }
  studio::Workspace workspace(studio::StoryFolder(run_dir), {false, true, false});
  // "list" is handled before the operation lookup, since it is added to the known names separately
  // from LibraryOperations.
  if (o.operation == "list") return List(workspace, language);

  // The operation name has passed the IsMember check in AddStoryCommand, whose names other than
  // "list" come from LibraryOperations.
  const studio::LibraryOperation& op = *studio::FindLibraryOperation(o.operation);
  studio::LibraryArguments arguments;
  // place counts the positional arguments consumed so far, matched to the operation's non-option
  // arguments in their declared order.
  std::size_t place = 0;
  std::string names;
  for (const studio::LibraryArgument& a : op.arguments) {
    names += std::string(" ") + (a.option ? "--" : "") + a.name;
    const std::string* given = nullptr;
    // An option argument comes from the --name map, and a positional one comes from the next
    // unused place.
    if (a.option && o.options.count(a.name)) given = &o.options.at(a.name);
    if (!a.option && place < o.arguments.size()) given = &o.arguments[place++];
    // A missing required argument is a usage error, reported with the argument names gathered so
    // far.
    if (given == nullptr && !a.optional) {
      term::SayError(ChangeText("arguments", language, {"story " + o.operation, names}) + "\n");
      return kUsageError;
    }
    std::string gbk;
    // Each given value must convert to GBK; the value that fails is echoed back as UTF-8.
    if (given != nullptr && !term::GbkFromArgument(*given, &gbk)) {
      term::SayError(studio::Describe({"text_not_gbk", {term::Utf8FromArgument(*given)}}, language) + "\n");
      return 1;
    }
    // Only given arguments enter the map, so the operation sees an absent optional argument as
    // missing rather than empty.
    if (given != nullptr) arguments[a.name] = gbk;
  }
  // Positional arguments left over after every declared one was matched are a usage error too.
  if (place < o.arguments.size()) {
    term::SayError(ChangeText("arguments", language, {"story " + o.operation, names}) + "\n");
    return kUsageError;
  }
  // The result is either a Problem, reported with exit code 1, or a LibraryReport for Tell;
  // dry_run is passed through to the operation.
  const auto done = op.make(workspace, arguments, o.dry_run);
  if (const studio::Problem* p = std::get_if<studio::Problem>(&done)) {
    term::SayError(studio::Describe(*p, language) + "\n");
    return 1;
  }
  Tell(o, arguments, std::get<studio::LibraryReport>(done));
  return 0;
}

}  // namespace

// The options live in a shared_ptr held by the option callbacks and the run lambda, so they
// outlive this function.
Command AddStoryCommand(CLI::App& program) {
  auto o = std::make_shared<StoryOptions>();
  // The help lists each operation with its arguments: optional ones in brackets, options with
  // "--".
  std::string help = u8"故事库：list 列出故事和回收站";
  std::vector<std::string> known = {"list"};
  for (const studio::LibraryOperation& op : studio::LibraryOperations()) {
    known.push_back(op.name);
    help += std::string("\n  ") + op.name;
    for (const studio::LibraryArgument& a : op.arguments)
      help += std::string(" ") + (a.optional ? "[" : "") + (a.option ? "--" : "") + a.name + (a.optional ? "]" : "");
    help += std::string(u8"：") + op.help;
  }
  CLI::App* app = program.add_subcommand("story", help);
  app->add_option("--dir", o->dir, u8"运行目录：有 config/Veldrin 的文件夹（默认：当前文件夹）")->type_name(u8"运行目录");
  app->add_option("operation", o->operation, u8"操作（见上）")->required()->check(CLI::IsMember(known));
  app->add_option("arguments", o->arguments, u8"操作的参数，按上面的顺序");
  // An option shared by several operations is registered only once, since CLI11 rejects a second
  // option with the same name; its value is stored under the bare name.
  for (const studio::LibraryOperation& op : studio::LibraryOperations())
    for (const studio::LibraryArgument& a : op.arguments)
      if (a.option && app->get_option_no_throw(std::string("--") + a.name) == nullptr)
        app->add_option_function<std::string>(std::string("--") + a.name,
                                               [o, name = std::string(a.name)](const std::string& v) { o->options[name] = v; },
                                               std::string(u8"见上：") + a.name);
  app->add_flag("--dry-run", o->dry_run, u8"只说会做什么，什么都不写");
  app->add_option("--lang", o->lang, u8"信息的语言：zh 或 en")->check(CLI::IsMember({"zh", "en"}));
  // Pairs the subcommand with the callback that runs it once parsing has filled the options.
  return {app, [o] { return Run(*o); }};
}

}  // namespace tools
