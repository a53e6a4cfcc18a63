// veldrin history: the versions of a story on the command line, as the
// studio keeps them (studio/story_history.h): the file on disk, the backups
// and the snapshots listed; two of them compared node by node, the changed
// characters marked [-so-]{+so+}; the file (or another version) kept as a
// named snapshot. The story is named as groups start it, in the run
// directory of --dir, as veldrin story names it.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "studio/story_history.h"
#include "studio/workspace.h"
#include "term/console.h"
#include "term/encoding.h"
#include "term/native_path.h"
#include "tools/change_messages.h"
#include "tools/commands.h"

namespace tools {
namespace {

namespace fs = std::filesystem;

// Filled by the command-line parser and read once by Run.
struct HistoryOptions {
  std::string dir = ".";
  std::string story;
  // --diff takes exactly two values, so this is either empty or holds two ids.
  std::vector<std::string> diff;  // two ids
  std::string snapshot;           // a name
  // Set from the option's count after parsing: the snapshot text alone cannot tell an absent
  // option from one given as an empty name.
  bool snapshot_given = false;
  // The version --snapshot keeps; only --of changes it from the disk file.
  std::string of = studio::kDiskVersion;
  // Anything but "en" gives Chinese messages; --lang accepts only zh and en.
  std::string lang = "zh";
};

// Every GBK text bound for the terminal passes through here.
std::string Shown(std::string_view gbk) { return term::ShowGbk(gbk); }

// A text with what went marked [-…-] and what came {+…+}.
std::string Marked(const std::vector<studio::TextPiece>& pieces) {
  // Each piece is shown on its own: pieces same "ab", deleted "c" and added "d" give ab[-c-]{+d+}.
  std::string out;
  for (const studio::TextPiece& p : pieces) {
    if (p.kind == studio::TextPiece::kSame) out += Shown(p.text);
    else if (p.kind == studio::TextPiece::kDeleted) out += "[-" + Shown(p.text) + "-]";
    else out += "{+" + Shown(p.text) + "+}";
  }
  return out;
}

void List(const studio::Workspace& w, const studio::OpenStory& story, term::Language language) {
  term::Say(ChangeText("history_header", language, {Shown(story.name)}) + "\n");
  // One line for each version, in the order Versions returns them; a kind other than document,
  // disk, backup or snapshot prints nothing.
  for (const studio::StoryVersion& v : studio::Versions(w, story)) {
    const std::string size = std::to_string(v.size);
    const std::string_view kind = v.kind;
    // The document of this command is the file as it read it: the same.
    if (kind == "document") continue;
    if (kind == "disk") term::Say(ChangeText("history_disk", language, {v.id, size}) + "\n");
    // Backups and snapshots show when they were made; only a snapshot also carries its name.
    if (kind == "backup") term::Say(ChangeText("history_backup", language, {v.id, v.made_at, size}) + "\n");
    if (kind == "snapshot")
      term::Say(ChangeText("history_snapshot", language, {v.id, v.made_at, size, Shown(v.name)}) + "\n");
  }
}

void ShowComparison(const studio::StoryComparison& c, const std::string& a, const std::string& b,
                    term::Language language) {
  // Identical versions give one line, with no counts and no details.
  if (c.same()) {
    term::Say(ChangeText("diff_same", language, {a, b}) + "\n");
    return;
  }
  // The counts come in the order added, removed, moved, changed, and the details follow in that
  // order after the start and ending texts.
  term::Say(ChangeText("diff_header", language,
                       {a, b, std::to_string(c.added.size()), std::to_string(c.removed.size()),
                        std::to_string(c.moved.size()), std::to_string(c.changed.size())}) +
            "\n");
  // The start and ending are shown only when the comparison has set them.
  if (c.start) term::Say(ChangeText("diff_start", language, {Marked(*c.start)}) + "\n");
  if (c.ending) term::Say(ChangeText("diff_ending", language, {Marked(*c.ending)}) + "\n");
  for (const auto& n : c.added) term::Say(ChangeText("diff_added", language, {Shown(n.path), Shown(n.text)}) + "\n");
  for (const auto& n : c.removed)
    term::Say(ChangeText("diff_removed", language, {Shown(n.path), Shown(n.text)}) + "\n");
  for (const auto& m : c.moved)
    term::Say(ChangeText("diff_moved", language, {Shown(m.a), Shown(m.b), std::to_string(m.nodes)}) + "\n");
  for (const auto& x : c.changed) {
    // A node that kept its path shows one path; otherwise the two are joined by "] -> [", so 1A
    // and 1B give 1A] -> [1B.
    const std::string path = x.a == x.b ? Shown(x.b) : Shown(x.a) + "] -> [" + Shown(x.b);
    term::Say(ChangeText("diff_changed", language, {path, Marked(x.text)}) + "\n");
  }
}

int Run(const HistoryOptions& o) {
  const term::Language language = o.lang == "en" ? term::Language::kEnglish : term::Language::kChinese;
  // Prints the problem in the chosen language and returns 1, so every refusal below ends the
  // command as a failure.
  const auto refuse = [language](const studio::Problem& p) {
    term::SayError(studio::Describe(p, language) + "\n");
    return 1;
  };
  std::error_code ec;
  // --dir becomes an absolute, normalised path; ec is not examined, and IsRunDirectory alone
  // decides whether the folder is accepted.
  const std::string run_dir = term::TextFromPath(fs::absolute(term::PathFromText(o.dir), ec).lexically_normal());
  if (!IsRunDirectory(run_dir)) return refuse({"no_run_directory", {term::Utf8FromArgument(run_dir)}});
  std::string name;
  // The story is opened by its GBK name; an argument with no GBK form is refused and shown as it
  // was given.
  if (!term::GbkFromArgument(o.story, &name)) return refuse({"text_not_gbk", {term::Utf8FromArgument(o.story)}});
  // Only reads, and a snapshot in the studio's folder: no drafts, no groups.
  studio::Workspace workspace(studio::StoryFolder(run_dir), {false, false, false, false});
  // Open yields either a Problem or a pointer to the story; the Problem is tested first, so the
  // get below always finds the pointer.
  const auto opened = workspace.Open(name);
  if (const auto* p = std::get_if<studio::Problem>(&opened)) return refuse(*p);
  const studio::OpenStory& story = *std::get<studio::OpenStory*>(opened);

  // A snapshot is made before anything else and ends the run; --diff cannot be given with it.
  if (o.snapshot_given) {
    std::string label;
    if (!term::GbkFromArgument(o.snapshot, &label)) return refuse({"text_not_gbk", {term::Utf8FromArgument(o.snapshot)}});
    // The label is converted to GBK like the story name, and o.of picks which version is kept.
    const auto made = studio::MakeSnapshot(workspace, story, label, o.of);
    if (const auto* p = std::get_if<studio::Problem>(&made)) return refuse(*p);
    term::Say(ChangeText("snapshot_made", language, {std::get<studio::KeptVersion>(made).id, Shown(label)}) + "\n");
    return 0;
  }
  // With neither --snapshot nor --diff, the versions are listed.
  if (o.diff.empty()) {
    List(workspace, story, language);
    return 0;
  }
  // The first version must read before the second is tried, so a bad second id is reported only
  // when the first is good.
  const auto a = studio::VersionBytes(workspace, story, o.diff[0]);
  if (const auto* p = std::get_if<studio::Problem>(&a)) return refuse(*p);
  const auto b = studio::VersionBytes(workspace, story, o.diff[1]);
  if (const auto* p = std::get_if<studio::Problem>(&b)) return refuse(*p);
  // Each version's bytes are parsed as a story document and compared node by node; the ids are
  // shown as they were typed.
  ShowComparison(studio::CompareVersions(studio::StoryDocument(std::get<std::string>(a)),
                                         studio::StoryDocument(std::get<std::string>(b))),
                 o.diff[0], o.diff[1], language);
  return 0;
}

}  // namespace

Command AddHistoryCommand(CLI::App& program) {
  // The options live in a shared object, because the parser's bindings point into it and the run
  // callback keeps it after this function returns.
  auto o = std::make_shared<HistoryOptions>();
  CLI::App* app = program.add_subcommand(
      "history",
      u8"故事的版本：磁盘上的文件（disk）、保存时留下的备份（backup:时间）和起了名字的快照（snapshot:时间）；"
      u8"比较两个版本（按节点：新增、删除、移动、剧情改动，改动的字标成 [-删掉的-]{+加上的+}），把文件存成快照");
  app->add_option("story", o->story, u8"故事名（和群里开始故事时一样，不带 .ini）")->required();
  app->add_option("--dir", o->dir, u8"运行目录：有 config/Veldrin 的文件夹（默认：当前文件夹）")->type_name(u8"运行目录");
  CLI::Option* diff = app->add_option("--diff", o->diff, u8"比较两个版本：从 A 到 B（版本编号见列表，或 disk）")
                          ->expected(2)
                          ->type_name("A B");
  CLI::Option* snapshot = app->add_option("--snapshot", o->snapshot, u8"把磁盘上的文件存成这个名字的快照（保存时不会被清理）")
                              ->type_name(u8"名字");
  // --of without --snapshot is a usage error.
  app->add_option("--of", o->of, u8"和 --snapshot 一起：存这个版本，不是磁盘上的文件")->needs(snapshot)->type_name(u8"版本");
  // --diff and --snapshot together are a usage error.
  diff->excludes(snapshot);
  app->add_option("--lang", o->lang, u8"信息的语言：zh 或 en")->check(CLI::IsMember({"zh", "en"}));
  return {app, [o, snapshot] {
            // Read when the command runs, after parsing has counted the option.
            o->snapshot_given = snapshot->count() > 0;
            return Run(*o);
          }};
}

}  // namespace tools
