// Undo and redo of map edits. One step is one user action: a paint stroke
// from press to release, a road side, a river drag, a command. A step keeps
// the parts of the document the action changed, before and after, and the
// half-cell trim of the view limits; undo and redo put that document back
// and derive the limits from it again.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "model/document_change.h"
#include "model/state.h"

struct EditStep {
  DocumentChange change;
  HalfCellTrim trimBefore = HalfCellTrim::kNone, trimAfter = HalfCellTrim::kNone;
  size_t bytes = 0;                   // memory the step holds
};

class EditHistory {
 public:
  // Generous: thousands of strokes, hundreds of whole-map Clears.
  static constexpr size_t kDefaultLimit = size_t{64} << 20;

  // Opens a step: takes the document before the action. withTiles for
  // actions that make or change tile pictures. An open step is committed first.
  void Begin(const State& s, bool withTiles);
  bool IsOpen() const { return before_.has_value(); }
  // Closes the open step; records it when the action changed anything, and
  // then drops the steps that could have been redone. True when recorded.
  bool Commit(const State& s);
  // False when there is nothing to undo or redo. The caller redraws.
  bool Undo(State& s);
  bool Redo(State& s);
  // A fresh history: the map was replaced (Load, reload).
  void Clear();

  size_t UndoCount() const { return done_; }
  size_t RedoCount() const { return steps_.size() - done_; }
  size_t Bytes() const { return bytes_; }
  void SetLimit(size_t bytes) { limit_ = bytes; }

 private:
  void Record(EditStep step);

  std::deque<EditStep> steps_;
  size_t done_ = 0;                   // steps_[0, done_) are applied
  size_t bytes_ = 0;
  size_t limit_ = kDefaultLimit;
  // The open step: the document's parts and the trim before the action.
  std::optional<Document> before_;
  bool withTiles_ = false;
  HalfCellTrim trimBefore_ = HalfCellTrim::kNone;
};
