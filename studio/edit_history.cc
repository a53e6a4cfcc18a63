// Undo, redo, and the groups' paths through the edits since the last save.
#include "studio/edit_history.h"

namespace studio {
namespace {

// The edit reads back as it says: its values, and the node it made.
bool ReadsBack(const StoryDocument& after, const Edit& edit) {
  // Every expected key must exist in its section and hold a value equal to the one the edit
  // promised; a key present without a value fails as surely as a missing one.
  for (const Edit::Expect& e : edit.expect) {
    const DocumentSection* s = after.Find(e.section);
    const DocumentKey* key = s != nullptr ? s->Key(e.key) : nullptr;
    if (key == nullptr || !key->has_value || key->value != e.value) return false;
  }
  // An empty result_path means the edit makes no node, so only the values are checked.
  return edit.result_path.empty() || after.Find(edit.result_path) != nullptr;
}

// The moves of each step in turn, flattened.
template <typename Steps>
PathMoves Flat(const Steps& moved) {
  PathMoves out;
  // The moves are concatenated in the order of `moved`, so the earliest step's rules come first
  // and are applied first when a path is mapped through them.
  for (const auto& m : moved) out.insert(out.end(), m.moves.begin(), m.moves.end());
  return out;
}

// The renames of moves: each edit's rules without those that send a path to
// the start.
PathMoves RenamesOf(const PathMoves& moves) {
  PathMoves out;
  for (const PathRules& rules : moves) {
    PathRules renames;
    for (const PathRule& rule : rules)
      if (!rule.whole) renames.push_back(rule);
    // An edit whose rules are all whole still gets an empty entry, so the result has one entry per
    // edit, in the same order as `moves`.
    out.push_back(std::move(renames));
  }
  return out;
}

// Moves taken back: the rules in the other order, each inverted.
PathMoves Inverted(const PathMoves& moves) {
  PathMoves back;
  // For moves [A, B] the result is [inverse of B, inverse of A], which undoes B before A.
  for (auto r = moves.rbegin(); r != moves.rend(); ++r) back.push_back(InvertRules(*r));
  return back;
}

}  // namespace

EditHistory::EditHistory(std::string saved)
    : saved_(std::move(saved)), document_(std::make_unique<StoryDocument>(saved_)) {}

std::optional<Problem> EditHistory::Persisted(const StoryDocument& after, const Persist& persist, bool on_disk,
                                              const std::vector<Moved>& moved) const {
  // Without a persist callback every change is accepted.
  if (!persist) return std::nullopt;
  // A reload from disk is never dirty and carries no moves, because the disk already holds these
  // bytes and the save clears the moves.
  return persist(after.bytes(), !on_disk && after.bytes() != saved_, on_disk ? PathMoves() : Flat(moved));
}

void EditHistory::Push(Step step, std::unique_ptr<StoryDocument> after) {
  // Computed from the old moved_, so an undone step that is pushed again cancels against its own
  // entry.
  moved_ = MovedAfter(step, true);
  // Dropping the steps past done_ discards everything that could still be redone.
  steps_.resize(done_);
  steps_.push_back(std::move(step));
  ++done_;
  document_ = std::move(after);
  ++revision_;
}

std::optional<Problem> EditHistory::Apply(const Edit& edit, GroupChoice groups, const Persist& persist) {
  // An edit with no splices is a no-op: no problem is returned, and neither the steps nor the
  // revision change.
  if (edit.splices.empty()) return std::nullopt;
  std::string bytes = document_->bytes();
  Step step;
  step.backward = ApplySplices(&bytes, edit.splices);
  auto after = std::make_unique<StoryDocument>(bytes);
  // Nothing has been stored yet, so a failed read-back leaves the history untouched.
  if (!ReadsBack(*after, edit)) return Problem{"not_written_back", {}};
  step.forward = edit.splices;
  if (!edit.groups.empty()) step.follow = {edit.groups};
  // With kLeave, `groups` stays empty while `follow` keeps the moves, so a later Regroup can still
  // choose to follow.
  if (groups == GroupChoice::kFollow) step.groups = step.follow;
  step.renames = RenamesOf(step.follow);
  // The id is only reserved; next_id_ advances once persist accepts, so a refused edit uses up no
  // id.
  step.id = next_id_ + 1;
  if (auto problem = Persisted(*after, persist, false, MovedAfter(step, true))) return problem;
  ++next_id_;
  Push(std::move(step), std::move(after));
  edited_at_ = revision_;
  return std::nullopt;
}

std::optional<Problem> EditHistory::Regroup(GroupChoice groups, const Persist& persist) {
  // Regroup is allowed only while the last change is this edit: any undo, redo, Replace or later
  // edit bumps revision_ past edited_at_ or leaves done_ short of the step count.
  if (edited_at_ != revision_ || done_ != steps_.size() || steps_.empty() || steps_.back().follow.empty())
    return Problem{"groups_choice_stale", {}};
  // The step taken back and made again with the other choice.
  Step step = steps_.back();
  step.groups = groups == GroupChoice::kFollow ? step.follow : PathMoves();
  // Builds the moves as if the last step were undone, then briefly swaps them in so that
  // MovedAfter lays the regrouped step on top of them; the second swap restores moved_ in case
  // persist refuses.
  std::vector<Moved> moved = MovedAfter(steps_.back(), false);
  moved_.swap(moved);
  std::vector<Moved> after = MovedAfter(step, true);
  moved_.swap(moved);
  if (auto problem = Persisted(*document_, persist, false, after)) return problem;
  moved_ = std::move(after);
  steps_.back() = std::move(step);
  // The document's bytes are unchanged, but the revision still grows; edited_at_ follows it, so
  // the choice can be flipped again.
  edited_at_ = ++revision_;
  return std::nullopt;
}

bool EditHistory::Undo(const Persist& persist, Problem* refused) {
  if (!can_undo()) return false;
  const Step& step = steps_[done_ - 1];
  // Persist runs before done_ or moved_ change, so a refusal leaves both as they were.
  if (auto problem = Change(step.backward, persist, MovedAfter(step, false))) {
    if (refused != nullptr) *refused = *problem;
    return false;
  }
  moved_ = MovedAfter(step, false);
  --done_;
  return true;
}

bool EditHistory::Redo(const Persist& persist, Problem* refused) {
  if (!can_redo()) return false;
  const Step& step = steps_[done_];
  // Same order as Undo: nothing changes unless persist accepts.
  if (auto problem = Change(step.forward, persist, MovedAfter(step, true))) {
    if (refused != nullptr) *refused = *problem;
    return false;
  }
  moved_ = MovedAfter(step, true);
  ++done_;
  return true;
}

std::optional<Problem> EditHistory::Replace(std::string bytes, bool on_disk, const Persist& persist,
                                            const PathMoves& moves) {
  Step step;
  // One splice from offset 0 covering the whole current length replaces the entire text.
  step.forward.push_back({0, document_->bytes().size(), std::move(bytes)});
  std::string now = document_->bytes();
  step.backward = ApplySplices(&now, step.forward);
  // Unlike Apply, there is no choice here: the groups always follow `moves`.
  step.follow = step.groups = moves;
  step.renames = RenamesOf(moves);
  step.id = next_id_ + 1;
  auto after = std::make_unique<StoryDocument>(std::move(now));
  if (auto problem = Persisted(*after, persist, on_disk, MovedAfter(step, true))) return problem;
  ++next_id_;
  Push(std::move(step), std::move(after));
  // Done after Push, so saved_ takes the new bytes and the moves just recorded are cleared.
  if (on_disk) MarkSaved();
  return std::nullopt;
}

std::optional<Problem> EditHistory::Change(const std::vector<Splice>& splices, const Persist& persist,
                                           const std::vector<Moved>& moved) {
  std::string bytes = document_->bytes();
  // The inverse splices returned here are not needed, since the step already holds them.
  ApplySplices(&bytes, splices);
  auto after = std::make_unique<StoryDocument>(std::move(bytes));
  if (auto problem = Persisted(*after, persist, false, moved)) return problem;
  document_ = std::move(after);
  ++revision_;
  return std::nullopt;
}

// Going back over the step last taken since the save cancels it: a group
// sent to the start by a delete that is undone again stays where it is.
std::vector<EditHistory::Moved> EditHistory::MovedAfter(const Step& step, bool forward) const {
  std::vector<Moved> moved = moved_;
  // Example: edit 3 pushes {3, forward}; undoing 3 finds that entry last with the other direction
  // and pops it, so the groups stand as before edit 3.
  if (!moved.empty() && moved.back().id == step.id && moved.back().forward != forward) {
    moved.pop_back();
    return moved;
  }
  // A step taken back with nothing of its own to cancel (for example, undone after a save) records
  // its groups and renames inverted.
  moved.push_back({step.id, forward, forward ? step.groups : Inverted(step.groups),
                   forward ? step.renames : Inverted(step.renames)});
  return moved;
}

std::string EditHistory::GroupPath(std::string_view path) const { return MapThrough(MovesSinceSave(), path); }

PathMoves EditHistory::MovesSinceSave() const { return Flat(moved_); }

PathMoves EditHistory::RenamesSinceSave() const {
  PathMoves out;
  for (const Moved& m : moved_) out.insert(out.end(), m.renames.begin(), m.renames.end());
  return out;
}

void EditHistory::MarkSaved() {
  // The clear is why the moves since the save start empty again.
  saved_ = document_->bytes();
  moved_.clear();
}

}  // namespace studio
