// One run directory as the studio works on it: the stories open for editing
// (each once per run, with its edits, its undo history and its draft on
// disk), saving with the conflict rule and the backups, and the groups in
// play, which follow the story when it is saved. A save is one intent,
// recorded before its first write and finished at the next start if a crash
// cuts it short, so that the story and every group always agree. Names,
// paths of nodes and texts are GBK.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studio/edit_history.h"
#include "studio/groups.h"
#include "studio/problem.h"
#include "studio/save_intent.h"
#include "studio/story_folder.h"

namespace studio {

// A group in play on a story whose node an edit renames or deletes.
struct GroupMove {
  std::string group;
  std::string progress;               // where it stands in the document before the edit
  std::optional<std::string> becomes;  // where it will stand; nothing when it is left where it is
};

struct OpenStory {
  std::string name;
  std::string path;
  std::unique_ptr<EditHistory> history;
  std::string disk_digest;     // of the file as last loaded or saved
  std::optional<Draft> draft;  // unsaved edits of an earlier run, on offer
  // The groups the last edit touched, with where following would take them.
  std::vector<GroupMove> last_moves;
};

// A group whose progress a save could not write, and why.
struct GroupNotWritten {
  GroupMove move;
  Problem reason;
};

// What to tell the operator of a group that a save of `story` did not move.
Problem NotWritten(std::string_view story, const GroupMove& move);

struct SaveReport {
  std::string backup;
  std::vector<GroupMove> groups;  // the groups whose progress was written, as written
  // Those whose progress could not be written: the save's record keeps them,
  // and the next start of the studio tries again.
  std::vector<GroupNotWritten> not_written;
  // Why the saved routes could not follow the renames (the record keeps
  // them for the next start too).
  std::optional<Problem> routes_not_written;
};

// How much of the studio's keeping a workspace does: `veldrin edit`, which
// saves at once or writes nothing, keeps no drafts, without a main
// configuration file moves no groups, and leaves the folder of the story it
// was given as it is.
struct WorkspaceOptions {
  bool drafts = true;
  bool groups = true;
  bool tidy = true;  // removes what killed writes left below the configuration root
  // Finishes the saves and renames that a crash cut short. A program that
  // only reads leaves them to the studio: one running now may be in the
  // middle of one, and its record is not a crash's.
  bool recover = true;
};

class Workspace {
 public:
  // The studio on a run directory.
  explicit Workspace(std::string run_dir);
  Workspace(StoryFolder folder, WorkspaceOptions options);

  const StoryFolder& folder() const { return folder_; }

  // The open story of this name, opened now when it is not yet.
  std::variant<OpenStory*, Problem> Open(std::string_view name);
  // Stories open in this run, by name.
  const std::map<std::string, OpenStory>& open() const { return open_; }

  // An operation on the document, and the groups it moves. Nothing changes
  // when it is refused: also while the document is read-only, or while a
  // draft of an earlier run waits to be restored or discarded.
  std::variant<std::vector<GroupMove>, Problem> Apply(OpenStory& story, const EditResult& edit, GroupChoice groups);
  std::optional<Problem> Undo(OpenStory& story);
  std::optional<Problem> Redo(OpenStory& story);
  // The groups of the last edit follow it or stay where they are, as
  // `groups` says; refused when anything changed after that edit. The
  // groups it touched, as they now go.
  std::variant<std::vector<GroupMove>, Problem> Regroup(OpenStory& story, GroupChoice groups);

  // Writes the document over the story file, then the groups' progress:
  // each group's only while it still stands where the save found it, else
  // where it stepped to meanwhile is carried along. Refused with
  // "changed_on_disk" when the file changed since it was loaded or saved,
  // unless `overwrite`. A problem means the story file is as it was.
  std::variant<SaveReport, Problem> Save(OpenStory& story, bool overwrite);
  // The file as it is on disk now becomes the document (undo brings the
  // edits back).
  std::optional<Problem> Reload(OpenStory& story);
  // The draft on offer becomes the document, or goes.
  std::optional<Problem> RestoreDraft(OpenStory& story);
  void DiscardDraft(OpenStory& story);

  // What the last start found of saves that a crash had cut short, and how
  // they were finished ("save_finished", "save_not_begun", "save_superseded").
  const std::vector<Problem>& recovered() const { return recovered_; }

  Groups ReadGroups() const;
  // The groups in play on `story`, as the main configuration file has them.
  std::vector<GroupInPlay> PlayingOn(const OpenStory& story) const;
  std::vector<GroupInPlay> PlayingStory(std::string_view name) const;

  // The story of this name is no longer open here (its file moved).
  void Close(std::string_view name);
  // A rename whose file has moved: each group that played the old name
  // plays the new one (one key each, only while it still played the old
  // one), the studio's files follow, and the record goes. The groups moved,
  // or why one could not be (the record then stays for the next start).
  std::variant<std::vector<std::string>, Problem> FinishRename(const RenameRecord& record);
  // The group's game ends (its section goes), if it still plays `story`.
  std::optional<Problem> EndGame(std::string_view group, std::string_view story);
  std::optional<Problem> SetAdmins(std::string_view group, const std::string* list);
  std::optional<Problem> ResetGroup(std::string_view group);
  std::optional<Problem> StopGroup(std::string_view group);

 private:
  // The draft follows every change, before the change is made: written while
  // the document is dirty, removed when it is clean.
  Persist KeepDraft(const OpenStory& story) const;
  std::optional<Problem> CanChange(const OpenStory& story) const;
  // Finishes the saves and renames that earlier runs recorded and did not
  // finish.
  void FinishInterruptedSaves();
  void FinishInterruptedRenames();
  // Writes the groups' moves of a save; `moves` gets where a group that
  // stepped meanwhile stood; those not written stay in `unwritten`.
  std::vector<GroupMove> WriteMoves(const std::vector<SaveIntent::Move>& moves, const PathMoves& since_save,
                                    std::vector<GroupNotWritten>* unwritten) const;

  StoryFolder folder_;
  WorkspaceOptions options_;
  std::map<std::string, OpenStory> open_;
  std::vector<Problem> recovered_;
};

}  // namespace studio
