// One run directory as the studio works on it: the stories open for editing
// (each once per run, with its edits, its undo history and its draft on
// disk), saving with the conflict rule and the backups, and the groups in
// play, which follow the story when it is saved. Names, paths of nodes and
// texts are GBK.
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
#include "studio/story_folder.h"

namespace studio {

struct OpenStory {
  std::string name;
  std::string path;
  std::unique_ptr<EditHistory> history;
  std::string disk_digest;     // of the file as last loaded or saved
  std::optional<Draft> draft;  // unsaved edits of an earlier run, on offer
};

// A group in play on a story whose node an edit renames or deletes.
struct GroupMove {
  std::string group;
  std::string progress;               // where it stands in the document before the edit
  std::optional<std::string> becomes;  // where it will stand; nothing when it is left where it is
};

struct SaveReport {
  std::string backup;
  std::vector<GroupMove> groups;  // the groups whose progress was written
};

// How much of the studio's keeping a workspace does: `veldrin edit`, which
// saves at once or writes nothing, keeps no drafts, and without a main
// configuration file moves no groups.
struct WorkspaceOptions {
  bool drafts = true;
  bool groups = true;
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

  // Writes the document over the story file, then the groups' progress.
  // Refused with "changed_on_disk" when the file changed since it was loaded
  // or saved, unless `overwrite`.
  std::variant<SaveReport, Problem> Save(OpenStory& story, bool overwrite);
  // The file as it is on disk now becomes the document (undo brings the
  // edits back).
  std::optional<Problem> Reload(OpenStory& story);
  // The draft on offer becomes the document, or goes.
  std::optional<Problem> RestoreDraft(OpenStory& story);
  void DiscardDraft(OpenStory& story);

  Groups ReadGroups() const;
  // The groups in play on `story`, where they will stand after saving.
  std::vector<GroupInPlay> PlayingOn(const OpenStory& story) const;
  std::optional<Problem> SetAdmins(std::string_view group, const std::string* list);
  std::optional<Problem> ResetGroup(std::string_view group);
  std::optional<Problem> StopGroup(std::string_view group);

 private:
  // The draft follows every change: written while the document is dirty,
  // removed when it is clean.
  std::optional<Problem> KeepDraft(OpenStory& story);
  std::optional<Problem> CanChange(const OpenStory& story) const;

  StoryFolder folder_;
  WorkspaceOptions options_;
  std::map<std::string, OpenStory> open_;
};

}  // namespace studio
