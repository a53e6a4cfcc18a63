// A story document with its edits: applying an edit after checking that the
// file reads back as the edit says, undo and redo for the whole session, the
// revision that the page's requests name, and where the groups in play on the
// story will stand once the document is saved.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studio/path_rules.h"
#include "studio/story_document.h"
#include "studio/edit_table.h"
#include "studio/story_edits.h"

namespace studio {

// What keeps a changed document on disk until it is saved (the draft): it
// is given the bytes a change would make, whether they differ from the file
// as last loaded or saved, and where the groups in play would then go at the
// save (the moves since the save), before the change is made. A problem it
// returns refuses the change, which then does not happen: whatever answers
// that a change failed can say that nothing changed.
using Persist = std::function<std::optional<Problem>(const std::string& bytes, bool dirty, const PathMoves& moves)>;

class EditHistory {
 public:
  // `saved`: the bytes of the file on disk.
  explicit EditHistory(std::string saved);

  const StoryDocument& document() const { return *document_; }
  // Grows by one with every change of the document.
  int revision() const { return revision_; }
  // The document differs from the file as last loaded or saved.
  bool dirty() const { return document_->bytes() != saved_; }
  bool can_undo() const { return done_ > 0; }
  bool can_redo() const { return done_ < steps_.size(); }

  // Applies `edit`; nothing when it would not read back as it says, or
  // when `persist` refuses it.
  std::optional<Problem> Apply(const Edit& edit, GroupChoice groups, const Persist& persist = {});
  // False when there is nothing to undo or redo, or when `persist` refused
  // (`refused` then says why).
  bool Undo(const Persist& persist = {}, Problem* refused = nullptr);
  bool Redo(const Persist& persist = {}, Problem* refused = nullptr);
  // The document becomes `bytes` as one step that undo takes back: a file
  // reloaded from disk (`on_disk`: it is what the disk now holds) or a draft
  // brought back, with the moves of the groups its edits made.
  std::optional<Problem> Replace(std::string bytes, bool on_disk, const Persist& persist = {},
                                 const PathMoves& moves = {});
  // The groups of the last change, when it was an edit and nothing changed
  // since, follow it or are left where they stand, as `groups` says; else
  // "groups_choice_stale".
  std::optional<Problem> Regroup(GroupChoice groups, const Persist& persist = {});

  // Where a group that stood on `path` in the saved file stands in the
  // document.
  std::string GroupPath(std::string_view path) const;
  // The same for any path: the moves of the edits since the save, in turn.
  PathMoves MovesSinceSave() const;
  // The renames of the edits since the save, in turn, whatever the operator
  // chose for the groups: the saved routes follow every rename (a route
  // through a deleted node stays as it was, and no longer reaches its end).
  PathMoves RenamesSinceSave() const;
  // The document is on disk now.
  void MarkSaved();

 private:
  struct Step {
    std::vector<Splice> forward, backward;
    PathMoves follow;   // where the groups go when they follow the step
    PathMoves groups;   // as the operator chose: `follow`, or none
    PathMoves renames;  // `follow` without the rules that send a group to the start
    int id = 0;
  };
  // A step's moves as they were made since the last save, undone or not.
  struct Moved {
    int id;
    bool forward;
    PathMoves moves;
    PathMoves renames;
  };
  // The document after `splices`, once `persist` took it.
  std::optional<Problem> Change(const std::vector<Splice>& splices, const Persist& persist,
                                const std::vector<Moved>& moved);
  // `after` becomes the document once `persist` took its bytes.
  std::optional<Problem> Persisted(const StoryDocument& after, const Persist& persist, bool on_disk,
                                   const std::vector<Moved>& moved) const;
  // The moves since the save once `step` is made (`forward`) or taken back.
  std::vector<Moved> MovedAfter(const Step& step, bool forward) const;
  void Push(Step step, std::unique_ptr<StoryDocument> after);

  std::string saved_;
  std::unique_ptr<StoryDocument> document_;
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are applied
  int revision_ = 0;
  int next_id_ = 0;
  std::vector<Moved> moved_;
  int edited_at_ = -1;  // the revision the last edit made, while nothing changed after it
};

}  // namespace studio
