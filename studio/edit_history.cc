// Undo, redo, and the groups' paths through the edits since the last save.
#include "studio/edit_history.h"

namespace studio {
namespace {

// The edit reads back as it says: its values, and the node it made.
bool ReadsBack(const StoryDocument& after, const Edit& edit) {
  for (const Edit::Expect& e : edit.expect) {
    const DocumentSection* s = after.Find(e.section);
    const DocumentKey* key = s != nullptr ? s->Key(e.key) : nullptr;
    if (key == nullptr || !key->has_value || key->value != e.value) return false;
  }
  return edit.result_path.empty() || after.Find(edit.result_path) != nullptr;
}

}  // namespace

EditHistory::EditHistory(std::string saved)
    : saved_(std::move(saved)), document_(std::make_unique<StoryDocument>(saved_)) {}

std::optional<Problem> EditHistory::Persisted(const StoryDocument& after, const Persist& persist,
                                              bool on_disk) const {
  if (!persist) return std::nullopt;
  return persist(after.bytes(), !on_disk && after.bytes() != saved_);
}

std::optional<Problem> EditHistory::Apply(const Edit& edit, GroupChoice groups, const Persist& persist) {
  if (edit.splices.empty()) return std::nullopt;
  std::string bytes = document_->bytes();
  Step step;
  step.backward = ApplySplices(&bytes, edit.splices);
  auto after = std::make_unique<StoryDocument>(bytes);
  if (!ReadsBack(*after, edit)) return Problem{"not_written_back", {}};
  if (auto problem = Persisted(*after, persist, false)) return problem;
  step.forward = edit.splices;
  if (groups == GroupChoice::kFollow) step.groups = edit.groups;
  for (const PathRule& rule : edit.groups)
    if (!rule.whole) step.renames.push_back(rule);
  step.id = ++next_id_;
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  ++done_;
  document_ = std::move(after);
  ++revision_;
  Moves(steps_.back(), true);
  return std::nullopt;
}

bool EditHistory::Undo(const Persist& persist, Problem* refused) {
  if (!can_undo()) return false;
  if (auto problem = Change(steps_[done_ - 1].backward, persist)) {
    if (refused != nullptr) *refused = *problem;
    return false;
  }
  Moves(steps_[--done_], false);
  return true;
}

bool EditHistory::Redo(const Persist& persist, Problem* refused) {
  if (!can_redo()) return false;
  if (auto problem = Change(steps_[done_].forward, persist)) {
    if (refused != nullptr) *refused = *problem;
    return false;
  }
  Moves(steps_[done_++], true);
  return true;
}

std::optional<Problem> EditHistory::Replace(std::string bytes, bool on_disk, const Persist& persist) {
  Step step;
  step.forward.push_back({0, document_->bytes().size(), std::move(bytes)});
  std::string now = document_->bytes();
  step.backward = ApplySplices(&now, step.forward);
  auto after = std::make_unique<StoryDocument>(std::move(now));
  if (auto problem = Persisted(*after, persist, on_disk)) return problem;
  step.id = ++next_id_;
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  ++done_;
  document_ = std::move(after);
  ++revision_;
  if (on_disk) MarkSaved();
  return std::nullopt;
}

std::optional<Problem> EditHistory::Change(const std::vector<Splice>& splices, const Persist& persist) {
  std::string bytes = document_->bytes();
  ApplySplices(&bytes, splices);
  auto after = std::make_unique<StoryDocument>(std::move(bytes));
  if (auto problem = Persisted(*after, persist, false)) return problem;
  document_ = std::move(after);
  ++revision_;
  return std::nullopt;
}

// Going back over the step last taken since the save cancels it: a group
// sent to the start by a delete that is undone again stays where it is.
void EditHistory::Moves(const Step& step, bool forward) {
  if (!moved_.empty() && moved_.back().id == step.id && moved_.back().forward != forward) {
    moved_.pop_back();
    return;
  }
  moved_.push_back({step.id, forward, forward ? step.groups : InvertRules(step.groups),
                    forward ? step.renames : InvertRules(step.renames)});
}

std::string EditHistory::GroupPath(std::string_view path) const { return MapThrough(MovesSinceSave(), path); }

PathMoves EditHistory::MovesSinceSave() const {
  PathMoves moves;
  moves.reserve(moved_.size());
  for (const Moved& m : moved_) moves.push_back(m.rules);
  return moves;
}

PathMoves EditHistory::RenamesSinceSave() const {
  PathMoves moves;
  moves.reserve(moved_.size());
  for (const Moved& m : moved_) moves.push_back(m.renames);
  return moves;
}

void EditHistory::MarkSaved() {
  saved_ = document_->bytes();
  moved_.clear();
}

}  // namespace studio
