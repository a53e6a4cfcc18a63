// Open stories, their drafts and saves, and the groups that follow them.
#include "studio/workspace.h"

#include "store/game_names.h"
#include "store/profile_lines.h"
#include "studio/path_rules.h"
#include "studio/saved_routes.h"
#include "term/encoding.h"

namespace studio {
namespace {

std::string Shown(std::string_view gbk) { return term::ShowGbk(gbk); }

// A name the profile file can hold as a key or a section without changing
// its meaning: not empty, no line break, no "=", no blanks at its ends.
bool IsPlainName(std::string_view name) {
  // Square brackets are refused too, and the blank test at each end is the profile file's own.
  return !name.empty() && name.find_first_of("\r\n=[]") == std::string_view::npos &&
         !store::IsProfileBlank(name.front()) && !store::IsProfileBlank(name.back());
}

// The moves of groups that follow an edit, or that stay where they are.
std::vector<GroupMove> Chosen(std::vector<GroupMove> moves, GroupChoice choice) {
  // With kLeave the moves are still returned, each without a destination, so the caller sees which
  // groups stayed behind.
  if (choice == GroupChoice::kLeave)
    for (GroupMove& m : moves) m.becomes.reset();
  return moves;
}

}  // namespace

// Expects move.becomes to be set; the problem names the story, the group and its path from and to.
Problem NotWritten(std::string_view story, const GroupMove& move) {
  return {"group_not_written", {Shown(story), Shown(move.group), Shown(move.progress) + " -> " + Shown(*move.becomes)}};
}

Workspace::Workspace(std::string run_dir) : Workspace(StoryFolder(std::move(run_dir)), {}) {}

// Abandoned temporaries are removed before recovery, and interrupted saves are finished before
// interrupted renames. With recover off, the records wait for a later start.
Workspace::Workspace(StoryFolder folder, WorkspaceOptions options) : folder_(std::move(folder)), options_(options) {
  if (options_.tidy) folder_.RemoveAbandonedTemporaries();
  if (!options_.recover) return;
  FinishInterruptedSaves();
  FinishInterruptedRenames();
}

std::variant<OpenStory*, Problem> Workspace::Open(std::string_view name) {
  const auto found = open_.find(std::string(name));
  // A story already open is handed back with its unsaved edits, not read again.
  if (found != open_.end()) return &found->second;
  const auto path = folder_.StoryPath(name);
  if (const Problem* p = std::get_if<Problem>(&path)) return *p;
  Problem problem;
  const std::optional<std::string> bytes = StoryFolder::Read(std::get<std::string>(path), &problem);
  // A missing file becomes no_such_story; any other read problem is passed on unchanged.
  if (!bytes) return problem.code == "file_missing" ? Problem{"no_such_story", {Shown(name)}} : problem;
  OpenStory story;
  story.name = std::string(name);
  story.path = std::get<std::string>(path);
  story.history = std::make_unique<EditHistory>(*bytes);
  story.disk_digest = Digest(*bytes);
  story.draft = folder_.ReadDraft(name);
  // A draft equal to the file on disk holds nothing to restore, so it is deleted rather than left
  // to block edits through CanChange.
  if (story.draft && story.draft->bytes == *bytes) {
    folder_.RemoveDraft(name);
    story.draft.reset();
  }
  return &open_.emplace(std::string(name), std::move(story)).first->second;
}

std::variant<std::vector<GroupMove>, Problem> Workspace::Apply(OpenStory& story, const EditResult& result,
                                                                 GroupChoice choice) {
  // A read-only document or a pending draft is refused first, then the edit's own problem, and
  // only then is any group looked at.
  if (auto problem = CanChange(story)) return *problem;
  if (const Problem* problem = std::get_if<Problem>(&result)) return *problem;
  const Edit& edit = std::get<Edit>(result);
  const PathRules& rules = edit.groups;
  std::vector<GroupMove> moves;
  // Only an edit that renames or deletes paths can touch a group: the main
  // configuration file is read for those alone. A group stands where the
  // edits since the save have put it.
  for (const GroupInPlay& g : rules.empty() ? std::vector<GroupInPlay>() : PlayingOn(story)) {
    // GroupPath turns the group's saved progress into its path under the edits applied so far, and
    // the edit's rules then map that path. A move is kept only where the path changes.
    const std::string at = story.history->GroupPath(g.progress);
    const std::string becomes = MapPath(rules, at);
    if (becomes != at) moves.push_back({g.group, at, becomes});
  }
  if (auto problem = story.history->Apply(edit, choice, KeepDraft(story))) return *problem;
  // last_moves keeps the moves whatever the choice, so Regroup can return them later under another
  // choice.
  story.last_moves = moves;
  return Chosen(moves, choice);
}

std::variant<std::vector<GroupMove>, Problem> Workspace::Regroup(OpenStory& story, GroupChoice choice) {
  if (auto problem = CanChange(story)) return *problem;
  if (auto problem = story.history->Regroup(choice, KeepDraft(story))) return *problem;
  return Chosen(story.last_moves, choice);
}

std::optional<Problem> Workspace::Undo(OpenStory& story) {
  if (auto problem = CanChange(story)) return problem;
  // The refusal starts as nothing_to_undo; the history may give another reason when it returns
  // false.
  Problem refused{"nothing_to_undo", {}};
  if (!story.history->Undo(KeepDraft(story), &refused)) return refused;
  return std::nullopt;
}

std::optional<Problem> Workspace::Redo(OpenStory& story) {
  if (auto problem = CanChange(story)) return problem;
  Problem refused{"nothing_to_redo", {}};
  if (!story.history->Redo(KeepDraft(story), &refused)) return refused;
  return std::nullopt;
}

std::variant<SaveReport, Problem> Workspace::Save(OpenStory& story, bool overwrite) {
  Problem unreadable;
  const std::optional<std::string> now = StoryFolder::Read(story.path, &unreadable);
  // Unless overwriting, a save is refused when the file cannot be read or its digest differs from
  // the one recorded at open or at the last save.
  if (!overwrite && (!now || Digest(*now) != story.disk_digest)) return Problem{"changed_on_disk", {Shown(story.name)}};
  SaveIntent intent{story.name, now ? Digest(*now) : "", story.history->document().bytes(), {}, {}, {}};
  for (const GroupInPlay& g : PlayingOn(story)) {
    const std::string to = story.history->GroupPath(g.progress);
    // A group needs a move only where the edits since the save have carried its progress
    // elsewhere.
    if (to != g.progress) intent.moves.push_back({g.group, g.progress, to});
  }
  // Taken before MarkSaved below; WriteMoves uses it to remap a group that stepped after this
  // read.
  const PathMoves since_save = story.history->MovesSinceSave();
  // The saved routes follow the renames, when there are routes to follow.
  intent.renames = story.history->RenamesSinceSave();
  bool renamed = false;
  for (const PathRules& rules : intent.renames) renamed |= !rules.empty();
  Problem no_routes;
  const std::optional<std::string> routes =
      renamed ? StoryFolder::Read(folder_.RoutesPath(story.name), &no_routes) : std::nullopt;
  if (routes) intent.routes_digest = Digest(*routes);
  // Recorded before the first write: a crash from here on is finished at the
  // next start.
  if (!intent.moves.empty() || routes)
    if (auto problem = folder_.WriteIntent(intent)) return *problem;
  SaveReport report;
  if (auto problem = folder_.Save(story.name, intent.new_bytes, &report.backup)) {
    // A failed write leaves nothing to finish, so the intent is removed.
    folder_.RemoveIntent(story.name);
    return *problem;
  }
  story.disk_digest = Digest(intent.new_bytes);
  story.history->MarkSaved();
  folder_.RemoveDraft(story.name);
  story.draft.reset();
  // Right after the file, so that a group never stands on a path of a file
  // that is not on disk yet.
  report.groups = WriteMoves(intent.moves, since_save, &report.not_written);
  if (routes) report.routes_not_written = CarryRoutesOnSave(folder_, story.name, intent.renames);
  if (report.not_written.empty() && !report.routes_not_written) {
    folder_.RemoveIntent(story.name);
  } else {
    // The kept intent holds only the unwritten moves, and its routes digest is cleared once the
    // routes were carried. A later start therefore neither repeats a written move nor carries
    // routes twice. Its new_bytes still equal the file, so that start takes the finished-save
    // branch.
    intent.moves.clear();
    for (const GroupNotWritten& g : report.not_written)
      intent.moves.push_back({g.move.group, g.move.progress, *g.move.becomes});
    if (!report.routes_not_written) intent.routes_digest.clear();
    folder_.WriteIntent(intent);  // kept for the next start to try again
  }
  return report;
}

std::vector<GroupMove> Workspace::WriteMoves(const std::vector<SaveIntent::Move>& moves, const PathMoves& since_save,
                                             std::vector<GroupNotWritten>* unwritten) const {
  constexpr int kTries = 5;
  std::vector<GroupMove> written;
  for (const SaveIntent::Move& m : moves) {
    std::string from = m.from, to = m.to;
    for (int attempt = 0;; ++attempt) {
      std::string current;
      // Each move is a compare-and-set on the progress key. `to` is written only while the key
      // holds `from`, and `current` reports what the key held.
      const auto result = WriteGroupKeyIf(folder_.main_config(), m.group, store::kProgressKey, from, to, &current);
      if (const Problem* p = std::get_if<Problem>(&result)) {
        unwritten->push_back({{m.group, from, to}, *p});
        break;
      }
      if (std::get<bool>(result) || current == to) {
        written.push_back({m.group, from, to});
        break;
      }
      // The group stepped (or its game ended) after the save read it: where
      // it stands now follows the edits too.
      const std::string mapped = MapThrough(since_save, current);
      // The move ends up neither written nor reported when the key is empty, when the edits leave
      // its path unchanged, or after five tries. Example: the save read P but the key now holds Q.
      // If the edits map Q to R, the next try writes R only while the key still holds Q.
      if (current.empty() || mapped == current || attempt + 1 == kTries) break;
      from = current;
      to = mapped;
    }
  }
  return written;
}

void Workspace::FinishInterruptedSaves() {
  // The story file decides each record. Bytes equal to new_bytes mean the save was written and
  // what follows it is finished. A digest equal to old_digest means the write never happened.
  // Anything else means the file changed since, and the record is only dropped.
  for (const SaveIntent& intent : folder_.Intents()) {
    const auto path = folder_.StoryPath(intent.story);
    Problem unreadable;
    const std::optional<std::string> bytes =
        std::holds_alternative<std::string>(path) ? StoryFolder::Read(std::get<std::string>(path), &unreadable)
                                                  : std::nullopt;
    // A missing or unreadable file gives an empty digest, which matches only a record made when
    // the file could not be read either.
    const std::string digest = bytes ? Digest(*bytes) : "";
    if (bytes && *bytes == intent.new_bytes) {
      // The story was written: its groups follow, each only from where the
      // save found it.
      std::vector<GroupNotWritten> unwritten;
      // No edits are passed, so a group that stepped since the save stays where it stands.
      const std::vector<GroupMove> written = WriteMoves(intent.moves, {}, &unwritten);
      if (!unwritten.empty()) {
        for (const GroupNotWritten& g : unwritten) recovered_.push_back(NotWritten(intent.story, g.move));
        continue;  // the record stays for the next start
      }
      // The routes follow, unless they followed before the crash.
      Problem no_routes;
      const std::optional<std::string> routes = intent.routes_digest.empty()
                                                    ? std::nullopt
                                                    : StoryFolder::Read(folder_.RoutesPath(intent.story), &no_routes);
      // Routes whose digest is no longer the recorded one are left as they are.
      if (routes && Digest(*routes) == intent.routes_digest)
        if (auto problem = CarryRoutesOnSave(folder_, intent.story, intent.renames)) {
          recovered_.push_back(*problem);
          continue;
        }
      recovered_.push_back({"save_finished", {Shown(intent.story), std::to_string(written.size())}});
    } else if (digest == intent.old_digest) {
      recovered_.push_back({"save_not_begun", {Shown(intent.story)}});
    } else {
      recovered_.push_back({"save_superseded", {Shown(intent.story)}});
    }
    folder_.RemoveIntent(intent.story);
  }
}

void Workspace::FinishInterruptedRenames() {
  for (const RenameRecord& record : folder_.Renames()) {
    const auto exists = [this](std::string_view name) {
      const auto path = folder_.StoryPath(name);
      Problem unreadable;
      return std::holds_alternative<std::string>(path) && StoryFolder::Read(std::get<std::string>(path), &unreadable);
    };
    // A record whose source still exists, or whose target does not, describes a rename that never
    // happened, so it is only dropped.
    if (exists(record.from) || !exists(record.to)) {
      folder_.RemoveRename(record);  // the file never moved
      continue;
    }
    const auto moved = FinishRename(record);
    if (const Problem* p = std::get_if<Problem>(&moved)) recovered_.push_back(*p);
    else recovered_.push_back({"rename_finished", {Shown(record.from), Shown(record.to)}});
  }
}

std::variant<std::vector<std::string>, Problem> Workspace::FinishRename(const RenameRecord& record) {
  std::vector<std::string> moved;
  for (const std::string& group : record.groups) {
    std::string current;
    // A group moves only while its story key still names the old story; one already naming the new
    // story counts as moved.
    const auto written = WriteGroupKeyIf(folder_.main_config(), group, store::kStoryKey, record.from, record.to, &current);
    // The first problem returns before the record is removed, so the next start tries again.
    if (const Problem* p = std::get_if<Problem>(&written)) return *p;
    if (std::get<bool>(written) || current == record.to) moved.push_back(group);
  }
  // Studio files move only after every group was tried, and the record is removed last.
  folder_.MoveStudioFiles(record.from, record.to);
  folder_.RemoveRename(record);
  return moved;
}

// Erasing drops the story's history with any unsaved edits, and a pointer Open returned for it no
// longer holds.
void Workspace::Close(std::string_view name) { open_.erase(std::string(name)); }

std::vector<GroupInPlay> Workspace::PlayingStory(std::string_view name) const {
  std::vector<GroupInPlay> out;
  // With groups off, no group is in play, so edits never move one; otherwise the main
  // configuration is read on every call.
  if (!options_.groups) return out;
  for (GroupInPlay& g : ReadGroups().playing)
    if (g.story == name) out.push_back(std::move(g));
  return out;
}

std::optional<Problem> Workspace::EndGame(std::string_view group, std::string_view story) {
  for (const GroupInPlay& g : PlayingStory(story))
    if (g.group == group) return WriteGroupKey(folder_.main_config(), group, nullptr, nullptr);
  return std::nullopt;
}

std::optional<Problem> Workspace::Reload(OpenStory& story) {
  Problem problem;
  const std::optional<std::string> bytes = StoryFolder::Read(story.path, &problem);
  if (!bytes) return problem;
  if (auto refused = story.history->Replace(*bytes, true, KeepDraft(story))) return refused;
  story.disk_digest = Digest(*bytes);
  story.draft.reset();
  return std::nullopt;
}

std::optional<Problem> Workspace::RestoreDraft(OpenStory& story) {
  if (!story.draft) return Problem{"no_draft", {Shown(story.name)}};
  // The groups follow the draft's edits as they would have followed them.
  if (auto refused = story.history->Replace(story.draft->bytes, false, KeepDraft(story), story.draft->moves))
    return refused;
  // disk_digest stays as it was, because the draft is not on disk: a later save still checks
  // against the file that was read.
  story.draft.reset();
  return std::nullopt;
}

void Workspace::DiscardDraft(OpenStory& story) {
  folder_.RemoveDraft(story.name);
  story.draft.reset();
}

// A draft of an earlier run waits for the operator's choice first: edits
// made meanwhile would have no draft of their own, or overwrite it.
std::optional<Problem> Workspace::CanChange(const OpenStory& story) const {
  if (const auto& reason = story.history->document().readonly()) return reason;
  if (story.draft) return Problem{"draft_pending", {Shown(story.name)}};
  return std::nullopt;
}

Persist Workspace::KeepDraft(const OpenStory& story) const {
  // Without drafts the Persist is empty. Otherwise it captures the name and the current disk
  // digest, so each draft records which file it was based on.
  if (!options_.drafts) return {};
  return [this, name = story.name, base = story.disk_digest](const std::string& bytes, bool dirty,
                                                             const PathMoves& moves) {
    // A document that is not dirty needs no draft, so the draft file is removed.
    if (!dirty) {
      folder_.RemoveDraft(name);
      return std::optional<Problem>();
    }
    return folder_.WriteDraft(name, {bytes, "", base, moves});
  };
}

Groups Workspace::ReadGroups() const { return studio::ReadGroups(folder_.main_config()); }

std::vector<GroupInPlay> Workspace::PlayingOn(const OpenStory& story) const { return PlayingStory(story.name); }

std::optional<Problem> Workspace::SetAdmins(std::string_view group, const std::string* list) {
  if (!IsPlainName(group)) return Problem{"bad_group", {Shown(group)}};
  // The admin list is written as one value, so a line break in it is refused.
  if (list != nullptr && list->find_first_of("\r\n") != std::string::npos) return Problem{"text_line_break", {}};
  return WriteGroupKey(folder_.main_config(), store::kAdminSection, std::string(group).c_str(), list);
}

std::optional<Problem> Workspace::ResetGroup(std::string_view group) {
  if (!IsPlainName(group)) return Problem{"bad_group", {Shown(group)}};
  const std::string root = store::kRootSection;
  // The group's progress goes back to the root section.
  return WriteGroupKey(folder_.main_config(), group, store::kProgressKey, &root);
}

std::optional<Problem> Workspace::StopGroup(std::string_view group) {
  if (!IsPlainName(group)) return Problem{"bad_group", {Shown(group)}};
  return WriteGroupKey(folder_.main_config(), group, nullptr, nullptr);
}

}  // namespace studio
