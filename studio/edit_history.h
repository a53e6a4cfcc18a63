// A story document with its edits: applying an edit after checking that the
// file reads back as the edit says, undo and redo for the whole session, the
// revision that the page's requests name, and where the groups in play on the
// story will stand once the document is saved.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "studio/path_rules.h"
#include "studio/story_document.h"
#include "studio/edit_table.h"
#include "studio/story_edits.h"

namespace studio {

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

  // Applies `edit`; nothing when it would not read back as it says.
  std::optional<Problem> Apply(const Edit& edit, GroupChoice groups);
  bool Undo();
  bool Redo();
  // The document becomes `bytes` as one step that undo takes back: a file
  // reloaded from disk (`on_disk`: it is what the disk now holds) or a draft
  // brought back.
  void Replace(std::string bytes, bool on_disk);

  // Where a group that stood on `path` in the saved file stands in the
  // document.
  std::string GroupPath(std::string_view path) const;
  // The document is on disk now.
  void MarkSaved();

 private:
  struct Step {
    std::vector<Splice> forward, backward;
    PathRules groups;  // as the operator chose
    int id = 0;
  };
  // A step's rules as they were applied since the last save, undone or not.
  struct Moved {
    int id;
    bool forward;
    PathRules rules;
  };
  void Change(const std::vector<Splice>& splices);
  void Moves(const Step& step, bool forward);

  std::string saved_;
  std::unique_ptr<StoryDocument> document_;
  std::vector<Step> steps_;
  std::size_t done_ = 0;  // steps_[0, done_) are applied
  int revision_ = 0;
  int next_id_ = 0;
  std::vector<Moved> moved_;
};

}  // namespace studio
