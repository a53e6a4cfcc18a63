// The library's operations on files and groups. A rename is recorded before
// its first write (studio/workspace.cc finishes one that a crash cut short);
// the other operations are each one write, or one move of a file.
#include "studio/library.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "store/durable_file.h"
#include "store/file_name.h"
#include "store/game_names.h"
#include "text/text.h"
#include "studio/edit_table.h"
#include "studio/groups.h"
#include "studio/story_document.h"
#include "studio/story_json.h"
#include "term/encoding.h"
#include "term/native_path.h"
#include "term/system_message.h"

namespace studio {
namespace {

namespace fs = std::filesystem;

// GBK shown as UTF-8 for the arguments of a Problem.
std::string Shown(std::string_view gbk) { return term::ShowGbk(gbk); }

text::Text AsText(const std::string& s) { return text::Text(s.data(), s.size()); }

// The start command reaches a story only by a name that its stripping of
// spaces and line breaks leaves as it is.
bool Startable(std::string_view name) {
  // Strip works in place, so a copy is stripped and compared with the name: " a" strips to "a",
  // differs, and the name is refused.
  text::Text stripped(name.data(), name.size());
  text::Strip(stripped);
  return text::View(stripped) == name;
}

// The file of a new name: one a group can start, that no story has yet.
std::variant<std::string, Problem> FreePath(const StoryFolder& folder, std::string_view name) {
  // When StoryPath itself refuses the name its Problem is returned as is; only a path it gives is
  // checked for startability and existence.
  auto path = folder.StoryPath(name);
  if (const std::string* p = std::get_if<std::string>(&path)) {
    if (!Startable(name)) return Problem{"unstartable_name", {Shown(name)}};
    std::error_code ec;
    if (fs::exists(term::PathFromText(*p), ec)) return Problem{"story_exists", {Shown(name)}};
  }
  return path;
}

// The file of a story that exists.
std::variant<std::string, Problem> StoryFile(const StoryFolder& folder, std::string_view name) {
  auto path = folder.StoryPath(name);
  if (const std::string* p = std::get_if<std::string>(&path)) {
    std::error_code ec;
    // Anything but a regular file, including a path that cannot be checked, counts as no such
    // story.
    if (!fs::is_regular_file(term::PathFromText(*p), ec)) return Problem{"no_such_story", {Shown(name)}};
  }
  return path;
}

std::optional<Problem> MakeParent(const std::string& path) {
  std::error_code ec;
  // Every missing folder above the file is made, so a story in a subfolder or a new trash folder
  // can be written or moved into.
  fs::create_directories(term::PathFromText(path).parent_path(), ec);
  if (ec) return Problem{"write_failed", {term::Utf8FromArgument(path), "mkdir", term::ErrorCodeMessage(ec)}};
  return std::nullopt;
}

// `bytes` as a new file at `path`, durably.
std::optional<Problem> WriteNew(const std::string& path, std::string_view bytes) {
  if (auto problem = MakeParent(path)) return problem;
  store::SystemError error;
  // The bytes are written to a temporary file beside the target, which the store then puts in its
  // place.
  if (!store::ReplaceFileDurably(AsText(path), store::TemporaryBeside(AsText(path)), bytes, &error))
    return WriteProblem(path, error);
  return std::nullopt;
}

std::optional<Problem> Move(const std::string& from, const std::string& to) {
  if (auto problem = MakeParent(to)) return problem;
  std::error_code ec;
  // The file moves as it is; a failure is reported with the target path and "rename".
  fs::rename(term::PathFromText(from), term::PathFromText(to), ec);
  if (ec) return Problem{"write_failed", {term::Utf8FromArgument(to), "rename", term::ErrorCodeMessage(ec)}};
  return std::nullopt;
}

// A story with nothing open for it here that holds unsaved edits.
std::optional<Problem> Unedited(const Workspace& w, std::string_view name) {
  // Only an open story whose history is dirty blocks; one that is not open, or open without
  // unsaved edits, passes.
  const auto open = w.open().find(std::string(name));
  if (open != w.open().end() && open->second.history->dirty()) return Problem{"story_unsaved", {Shown(name)}};
  return std::nullopt;
}

std::string Stamp() {
  // Local time as "%Y%m%d-%H%M%S": eight digits of date, a hyphen and six of time, fifteen
  // characters in all, which is the layout Trash reads back.
  const std::time_t now = std::time(nullptr);
  char out[32] = "";
  std::strftime(out, sizeof out, "%Y%m%d-%H%M%S", std::localtime(&now));
  return out;
}

}  // namespace

std::vector<StoryFacts> Library(const Workspace& w) {
  // Groups in play counted per story name; operator[] gives 0 for a story no group plays, so
  // playing[name] below needs no check.
  std::map<std::string, int> playing;
  for (const GroupInPlay& g : w.ReadGroups().playing) ++playing[g.story];
  std::vector<StoryFacts> facts;
  for (const std::string& name : w.folder().Stories()) {
    // nodes starts at -1 and stays so when the file's path cannot be had or its bytes cannot be
    // read.
    StoryFacts f{name, -1, false, playing[name]};
    const auto open = w.open().find(name);
    // An open story is counted from its history's document, unsaved edits included, with its draft
    // from the open state; a closed one from its file and the folder's draft.
    if (open != w.open().end()) {
      f.nodes = static_cast<int>(NodesOf(open->second.history->document()).size());
      f.draft = open->second.draft.has_value();
    } else {
      const auto path = w.folder().StoryPath(name);
      Problem unreadable;
      if (const std::string* p = std::get_if<std::string>(&path))
        if (const std::optional<std::string> bytes = StoryFolder::Read(*p, &unreadable))
          f.nodes = static_cast<int>(NodesOf(StoryDocument(*bytes)).size());
      f.draft = w.folder().HasDraft(name);
    }
    facts.push_back(std::move(f));
  }
  return facts;
}

std::variant<LibraryReport, Problem> NewStory(Workspace& w, std::string_view name, std::string_view start,
                                              std::string_view ending, bool dry_run) {
  const auto path = FreePath(w.folder(), name);
  if (const Problem* p = std::get_if<Problem>(&path)) return *p;
  // The root section, its texts set as any edit sets them.
  StoryDocument document("[" + std::string(store::kRootSection) + "]\r\n");
  for (const auto& [op, text] : {std::pair{"set_start", start}, {"set_ending", ending}}) {
    const EditResult set = FindEditOperation(op)->make(document, {{"text", std::string(text)}});
    if (const Problem* p = std::get_if<Problem>(&set)) return *p;
    // Each edit's splices are applied to the bytes and the document parsed again, so set_ending is
    // made against the document that already holds the start text.
    std::string bytes = document.bytes();
    ApplySplices(&bytes, std::get<Edit>(set).splices);
    document = StoryDocument(bytes);
  }
  // A dry run stops only after both edits were made, so a text either edit refuses is still
  // reported.
  if (dry_run) return LibraryReport{};
  if (auto problem = WriteNew(std::get<std::string>(path), document.bytes())) return *problem;
  return LibraryReport{};
}

std::variant<LibraryReport, Problem> RenameStory(Workspace& w, std::string_view from, std::string_view to,
                                                 bool dry_run) {
  const auto source = StoryFile(w.folder(), from);
  if (const Problem* p = std::get_if<Problem>(&source)) return *p;
  const auto target = FreePath(w.folder(), to);
  if (const Problem* p = std::get_if<Problem>(&target)) return *p;
  if (auto problem = Unedited(w, from)) return *problem;
  // The record carries the names of the groups playing the old name, so a rename cut short can
  // still find them after the file has moved.
  RenameRecord record{std::string(from), std::string(to), {}};
  for (const GroupInPlay& g : w.PlayingStory(from)) record.groups.push_back(g.group);
  LibraryReport report{record.groups, ""};
  if (dry_run) return report;
  // The record is written before the file moves; if the move fails it is removed again and nothing
  // else has changed.
  if (auto problem = w.folder().WriteRename(record)) return *problem;
  if (auto problem = Move(std::get<std::string>(source), std::get<std::string>(target))) {
    w.folder().RemoveRename(record);
    return *problem;
  }
  // The story is closed under its old name before FinishRename, and the groups FinishRename
  // reports, not the ones listed above, go in the report.
  w.Close(from);
  auto moved = w.FinishRename(record);
  if (const Problem* p = std::get_if<Problem>(&moved)) return *p;
  return LibraryReport{std::get<std::vector<std::string>>(moved), ""};
}

std::variant<LibraryReport, Problem> CopyStory(Workspace& w, std::string_view from, std::string_view to, bool dry_run) {
  const auto source = StoryFile(w.folder(), from);
  if (const Problem* p = std::get_if<Problem>(&source)) return *p;
  const auto target = FreePath(w.folder(), to);
  if (const Problem* p = std::get_if<Problem>(&target)) return *p;
  Problem unreadable;
  // The source is read even on a dry run, so an unreadable story is refused either way; the copy
  // is its bytes unchanged.
  const std::optional<std::string> bytes = StoryFolder::Read(std::get<std::string>(source), &unreadable);
  if (!bytes) return unreadable;
  if (!dry_run)
    if (auto problem = WriteNew(std::get<std::string>(target), *bytes)) return *problem;
  return LibraryReport{};
}

std::variant<LibraryReport, Problem> DeleteStory(Workspace& w, std::string_view name, DeletedStoryGroups groups,
                                                 bool dry_run) {
  const auto source = StoryFile(w.folder(), name);
  if (const Problem* p = std::get_if<Problem>(&source)) return *p;
  if (auto problem = Unedited(w, name)) return *problem;
  LibraryReport report;
  for (const GroupInPlay& g : w.PlayingStory(name)) report.groups.push_back(g.group);
  // A dry run lists the groups that play the story and moves nothing.
  if (dry_run) return report;
  // The trash keeps the story under its own name, in a folder of its own.
  const std::string stamp = Stamp();
  // Tries stamp-1 up to stamp-999 and takes the first whose trash folder does not exist; with all
  // of them taken the delete is refused as full.
  for (int n = 1; n < 1000 && report.trash_id.empty(); ++n) {
    const std::string id = stamp + "-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(term::PathFromText(w.folder().StudioPath("trash", id, "")), ec)) report.trash_id = id;
  }
  if (report.trash_id.empty()) return Problem{"write_failed", {Shown(name), "trash", "full"}};
  // The story keeps its name inside its trash folder, so Trash and RestoreStory read the name back
  // from the path.
  const std::string kept = w.folder().StudioPath("trash", report.trash_id + "\\" + std::string(name), ".ini");
  if (auto problem = Move(std::get<std::string>(source), kept)) return *problem;
  // Games end only after the file is in the trash; the first EndGame problem is returned at once,
  // with the file already moved.
  w.Close(name);
  if (groups == DeletedStoryGroups::kEnd)
    for (const std::string& group : report.groups)
      if (auto problem = w.EndGame(group, name)) return *problem;
  return report;
}

std::vector<TrashedStory> Trash(const Workspace& w) {
  std::vector<TrashedStory> out;
  std::error_code ec;
  // The trash folder is taken as the parent of the path StudioPath gives for an empty id.
  const fs::path trash = term::PathFromText(w.folder().StudioPath("trash", "", "")).parent_path();
  // With the error code, a trash folder that does not exist yields no entries instead of throwing.
  for (const fs::directory_entry& entry : fs::directory_iterator(trash, ec)) {
    if (!entry.is_directory()) continue;
    const std::string id = term::TextFromPath(entry.path().filename());
    // Each story file anywhere below a trash folder is one entry; an error ends the search of that
    // folder.
    for (fs::recursive_directory_iterator it(entry.path(), ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file() || it->path().extension() != store::kStorySuffix) continue;
      // The path below the trash folder without its suffix, subfolders included, turned back to
      // GBK, is the name the story had.
      fs::path relative = it->path().lexically_relative(entry.path());
      relative.replace_extension();
      const text::Text name = store::GbkFileName(term::TextFromPath(relative));
      // An id of at least fifteen characters is shown as date and time from its stamp (characters
      // 0–3, 4–5, 6–7, then 9–10, 11–12, 13–14); a shorter one is shown as it is.
      const std::string when = id.size() >= 15 ? id.substr(0, 4) + "-" + id.substr(4, 2) + "-" + id.substr(6, 2) + " " +
                                                     id.substr(9, 2) + ":" + id.substr(11, 2) + ":" + id.substr(13, 2)
                                               : id;
      out.push_back({id, std::string(name.data(), name.size()), when});
    }
  }
  // Ids begin with the stamp, so sorting them in descending order lists later deletions first.
  std::sort(out.begin(), out.end(), [](const TrashedStory& a, const TrashedStory& b) { return a.id > b.id; });
  return out;
}

std::variant<LibraryReport, Problem> RestoreStory(Workspace& w, std::string_view id, bool dry_run) {
  // The id is looked up in the list Trash reads, and the first story found under it is the one
  // restored.
  for (const TrashedStory& t : Trash(w)) {
    if (t.id != id) continue;
    // The name must again be free and startable; a story that has taken the name meanwhile blocks
    // the restore.
    const auto target = FreePath(w.folder(), t.name);
    if (const Problem* p = std::get_if<Problem>(&target)) return *p;
    if (!dry_run)
      if (auto problem = Move(w.folder().StudioPath("trash", t.id + "\\" + t.name, ".ini"), std::get<std::string>(target)))
        return *problem;
    return LibraryReport{};
  }
  return Problem{"not_in_trash", {std::string(id)}};
}

}  // namespace studio
