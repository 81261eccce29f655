// The open-and-close steps of every modal screen.
#pragma once

#include "model/state.h"
#include "render/pages.h"

// A box, dialog, menu, selector or editor: as SavedScreen, and on closing it
// first waits for the buttons to come up and drops waiting keys, so the
// press or key that closed it never acts again. Boxes that may open over a
// dialog using ScreenXms take a block of their own.
class ModalScreen {
 public:
  explicit ModalScreen(int block) : saved_(block) {}
  explicit ModalScreen(OwnBlock own) : saved_(own) {}
  ~ModalScreen();
  ModalScreen(const ModalScreen&) = delete;
  ModalScreen& operator=(const ModalScreen&) = delete;

  // Puts the screen back at once; the waiting still comes on closing.
  void Restore() { saved_.Restore(); }
  void RestoreOnBothPages(State& s, int entryPage) { saved_.RestoreOnBothPages(s, entryPage); }
  int Block() const { return saved_.Block(); }

 private:
  SavedScreen saved_;
};
