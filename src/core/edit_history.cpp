/*
 * Keeps the steps in one row with done_ as the border: those before it can be undone, those from
 * it on redone. Begin copies the parts of the document, Commit compares them with the present
 * state and records the difference, and Undo and Redo put one side of a step back.
 */
#include "core/edit_history.h"

#include <utility>

#include "model/hex_geometry.h"

namespace {

// The view limits follow the map size, the cell size and the trim alone; a
// step that left those as they were leaves the limits too.
constexpr const HeaderSetting* kViewLimitSettings[] = {
    &HeaderSettingNamed("MapCellsX"), &HeaderSettingNamed("MapCellsY"),
    &HeaderSettingNamed("CellW"), &HeaderSettingNamed("CellH")};

bool MovesViewLimits(const EditStep& step) {
  if (step.trimBefore != step.trimAfter) return true;
  for (const HeaderSetting* f : kViewLimitSettings)
    if (step.change.Changes(*f)) return true;
  return false;
}

// The limits are derived last, since they follow from the document and the trim just put back.
void PutStepSide(State& s, const EditStep& step, bool after) {
  PutSide(s, step.change, after);
  s.ViewTrim = after ? step.trimAfter : step.trimBefore;
  if (MovesViewLimits(step)) DeriveViewLimits(s);
}

}  // namespace

void EditHistory::Begin(const State& s, bool withTiles) {
  if (IsOpen()) Commit(s);
  before_ = EditedParts(s, withTiles);
  withTiles_ = withTiles;
  trimBefore_ = s.ViewTrim;
}

bool EditHistory::Commit(const State& s) {
  if (!IsOpen()) return false;
  EditStep step;
  step.change = ChangeBetween(*before_, s, withTiles_);
  step.trimBefore = trimBefore_;
  step.trimAfter = s.ViewTrim;
  // Reset only after the comparison, but before the early return, so a step that changed nothing
  // is closed too.
  before_.reset();
  if (step.change.Empty() && step.trimBefore == step.trimAfter) return false;
  step.bytes = sizeof(EditStep) + step.change.HeldBytes();
  Record(std::move(step));
  return true;
}

void EditHistory::Record(EditStep step) {
  while (steps_.size() > done_) {
    bytes_ -= steps_.back().bytes;
    steps_.pop_back();
  }
  bytes_ += step.bytes;
  steps_.push_back(std::move(step));
  done_ = steps_.size();
  // The oldest steps go first; the newest always stays.
  while (bytes_ > limit_ && steps_.size() > 1) {
    bytes_ -= steps_.front().bytes;
    steps_.pop_front();
    // With a limit of 100, steps of 60 and 30 and a new one of 40 hold 130; dropping the 60 leaves
    // 70, and done_ goes from 3 to 2.
    --done_;
  }
}

bool EditHistory::Undo(State& s) {
  if (IsOpen()) Commit(s);
  if (done_ == 0) return false;
  --done_;
  PutStepSide(s, steps_[done_], false);
  return true;
}

bool EditHistory::Redo(State& s) {
  // If the open step changed anything, committing it drops the steps ahead, and nothing is left to
  // redo.
  if (IsOpen()) Commit(s);
  if (done_ == steps_.size()) return false;
  PutStepSide(s, steps_[done_], true);
  ++done_;
  return true;
}

void EditHistory::Clear() {
  steps_.clear();
  done_ = 0;
  bytes_ = 0;
  // An open step is dropped unrecorded, so a Commit after this returns false.
  before_.reset();
}
