/*
 * Switches drawing between two pages and wraps screen saving and hidden drawing in guards. They
 * share ActivePage, which must be 0 or 1 for the flip to work. A SavedScreen puts its block back
 * once, through whichever restoring call or destructor comes first.
 */
#include "render/pages.h"

#include "platform/kit.h"

namespace {

constexpr int32_t kScreenBytes = 480000;

}  // namespace

void FlipActivePage(State& s) {
  s.ActivePage = 1 - s.ActivePage;
  SetActivePage(s.ActivePage);
}

SavedScreen::SavedScreen(int block) : block_(block), own_(false) {
  ClipTo(kScreenLayout.screen);
  MouseHide();
  SaveWholeScreen(block_);
}

SavedScreen::SavedScreen(OwnBlock) : block_(0), own_(true) {
  ClipTo(kScreenLayout.screen);
  block_ = XmsAlloc(kScreenBytes);
  MouseHide();
  SaveWholeScreen(block_);
}

SavedScreen::~SavedScreen() { Restore(); }

void SavedScreen::Restore() {
  if (restored_) return;
  MouseHide();
  RestoreWholeScreen(block_);
  Release();
  MouseShow();
}

void SavedScreen::RestoreOnBothPages(State& s, int entryPage) {
  if (restored_) return;
  // Entry page 0 gives the order 1, 0.
  for (int page : {1 - entryPage, entryPage}) {
    s.ActivePage = page;
    SetActivePage(page);
    RestoreWholeScreen(block_);
    ShowPage(page);
  }
  Release();
  MouseShow();
}

void SavedScreen::Release() {
  restored_ = true;
  // A block passed in by number stays the caller's to free.
  if (own_) XmsFree(block_);
}

HiddenPage::HiddenPage(State& s) : s_(s) {
  MouseHide();
  FlipActivePage(s_);
}

HiddenPage::HiddenPage(State& s, CopyShown) : s_(s) {
  MouseHide();
  // Read before the flip, which overwrites ActivePage; afterwards the copy's source would be lost.
  const int shown = s_.ActivePage;
  FlipActivePage(s_);
  // Copies only where the two pages can differ.
  CopyPage(shown, s_.ActivePage);
}

HiddenPage::~HiddenPage() {
  ShowPage(s_.ActivePage);
  MouseShow();
}
