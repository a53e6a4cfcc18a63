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

std::optional<Problem> EditHistory::Apply(const Edit& edit, GroupChoice groups) {
  if (edit.splices.empty()) return std::nullopt;
  std::string bytes = document_->bytes();
  Step step;
  step.backward = ApplySplices(&bytes, edit.splices);
  auto after = std::make_unique<StoryDocument>(bytes);
  if (!ReadsBack(*after, edit)) return Problem{"not_written_back", {}};
  step.forward = edit.splices;
  if (groups == GroupChoice::kFollow) step.groups = edit.groups;
  step.id = ++next_id_;
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  ++done_;
  document_ = std::move(after);
  ++revision_;
  Moves(steps_.back(), true);
  return std::nullopt;
}

bool EditHistory::Undo() {
  if (!can_undo()) return false;
  const Step& step = steps_[--done_];
  Change(step.backward);
  Moves(step, false);
  return true;
}

bool EditHistory::Redo() {
  if (!can_redo()) return false;
  const Step& step = steps_[done_++];
  Change(step.forward);
  Moves(step, true);
  return true;
}

void EditHistory::Replace(std::string bytes, bool on_disk) {
  Step step;
  step.forward.push_back({0, document_->bytes().size(), std::move(bytes)});
  std::string now = document_->bytes();
  step.backward = ApplySplices(&now, step.forward);
  step.id = ++next_id_;
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  ++done_;
  document_ = std::make_unique<StoryDocument>(std::move(now));
  ++revision_;
  if (on_disk) MarkSaved();
}

void EditHistory::Change(const std::vector<Splice>& splices) {
  std::string bytes = document_->bytes();
  ApplySplices(&bytes, splices);
  document_ = std::make_unique<StoryDocument>(std::move(bytes));
  ++revision_;
}

// Going back over the step last taken since the save cancels it: a group
// sent to the start by a delete that is undone again stays where it is.
void EditHistory::Moves(const Step& step, bool forward) {
  if (!moved_.empty() && moved_.back().id == step.id && moved_.back().forward != forward) {
    moved_.pop_back();
    return;
  }
  moved_.push_back({step.id, forward, forward ? step.groups : InvertRules(step.groups)});
}

std::string EditHistory::GroupPath(std::string_view path) const {
  std::string at(path);
  for (const Moved& m : moved_) at = MapPath(m.rules, at);
  return at;
}

void EditHistory::MarkSaved() {
  saved_ = document_->bytes();
  moved_.clear();
}

}  // namespace studio
