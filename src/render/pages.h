// Saving the screen and drawing on the hidden page: the steps every modal
// screen and every flicker-free redraw share.
#pragma once

#include "model/screen_layout.h"
#include "model/state.h"
#include "platform/kit.h"
#include "platform/kit_whole_screen.h"

static_assert(kScreenLayout.screen.Width() == kScreenW && kScreenLayout.screen.Height() == kScreenH);

inline void ClipTo(const ScreenArea& r) { SetClip(r.x1, r.y1, r.x2, r.y2); }

// Asks a guard for a 480,000-byte block of its own, freed when it closes.
struct OwnBlock {};
inline constexpr OwnBlock kOwnBlock{};

// Opening clips to the whole screen, hides the pointer and saves the screen;
// closing puts it back and shows the pointer.
class SavedScreen {
 public:
  explicit SavedScreen(int block);
  explicit SavedScreen(OwnBlock);
  ~SavedScreen();
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

  // Puts the screen back now instead of on closing.
  void Restore();
  // Puts the screen back on both pages, entryPage last, so ActivePage ends
  // as it began however often the pages were flipped meanwhile.
  void RestoreOnBothPages(State& s, int entryPage);
  int Block() const { return block_; }

 private:
  void Release();

  int block_;
  bool own_;
  bool restored_ = false;
};

// Drawing goes to the other page from now on.
void FlipActivePage(State& s);

// Asks HiddenPage to start from a copy of the shown screen.
struct CopyShown {};
inline constexpr CopyShown kCopyShown{};

// Drawing that would flicker goes to the hidden page: opening hides the
// pointer and flips ActivePage; closing shows that page and the pointer.
class HiddenPage {
 public:
  explicit HiddenPage(State& s);
  // First makes the hidden page a copy of the shown one.
  HiddenPage(State& s, CopyShown);
  ~HiddenPage();
  HiddenPage(const HiddenPage&) = delete;
  HiddenPage& operator=(const HiddenPage&) = delete;

 private:
  State& s_;
};
