// The kit's one object, start and stop, video pages and fatal errors.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/fatal.h"
#include "platform/file_lock.h"
#include "platform/kit_backend.h"
#include "platform/kit_internal.h"

namespace {

// The kit's one object; null while the kit is stopped.
std::unique_ptr<Kit>& KitSlot() {
  static std::unique_ptr<Kit> kit;
  return kit;
}

void CheckPage(int page, const char* what) {
  if (page != 0 && page != 1) {
    KitFatal(std::string(what) + ": no video page " + std::to_string(page));
  }
}

}  // namespace

Kit& TheKit() {
  std::unique_ptr<Kit>& kit = KitSlot();
  if (!kit) KitFatal("graphics kit used before KitStart");
  return *kit;
}

void KitStart(Backend* backend, bool noXms) {
  auto kit = std::make_unique<Kit>();
  kit->backend = backend;
  kit->noXms = noXms;
  for (std::vector<uint8_t>& page : kit->pages) page.assign(kScreenW * kScreenH, 0);
  kit->presented.assign(kScreenW * kScreenH, 0);
  kit->xms.resize(1);  // handle 0 is never a block
  KitSlot() = std::move(kit);
}

void KitStop() {
  std::unique_ptr<Kit>& kit = KitSlot();
  if (kit && kit->videoOpen && kit->backend) kit->backend->Close();
  kit.reset();
  EditorMapLock().Close();
}

void KitFatal(const std::string& message) { ProgramFatal(message); }

bool SetVideoMode(int bitsPerPixel) {
  Kit& k = TheKit();
  if (bitsPerPixel != 8) {
    std::printf("VESA: Mode not found\n");
    std::fflush(stdout);
    std::fprintf(stderr, "orbelin-atlas: only the 8 bits per pixel mode exists, not %d\n",
                 bitsPerPixel);
    return false;
  }
  std::string error;
  if (!k.backend || !k.backend->Open(error)) {
    if (!k.backend) error = "no display backend";
    std::printf("VESA not supported\n");
    std::fflush(stdout);
    std::fprintf(stderr, "orbelin-atlas: cannot open the screen: %s\n", error.c_str());
    return false;
  }
  k.videoOpen = true;
  k.repaintAll = true;
  return true;
}

void RestoreTextMode() {
  Kit& k = TheKit();
  if (k.videoOpen && k.backend) k.backend->Close();
  k.videoOpen = false;
}

void SetActivePage(int page) {
  CheckPage(page, "SetActivePage");
  TheKit().drawPage = page;
}

void ShowPage(int page) {
  CheckPage(page, "ShowPage");
  Kit& k = TheKit();
  k.shownPage = page;
  // Nothing to show on before the screen is open; the next present catches up.
  if (!k.videoOpen || !k.backend) return;
  PresentShown(k, k.pointerShown || k.pointerShownAtPoll, true);
}

void CopyPage(int from, int to) {
  CheckPage(from, "CopyPage");
  CheckPage(to, "CopyPage");
  Kit& k = TheKit();
  if (from == to) return;
  // Both pages equal the presented picture outside their marks, so they can
  // differ only where one of them is marked.
  Damage both = k.damage[from];
  AddDamage(both, k.damage[to]);
  CopyMarked(both, k.pages[from].data(), k.pages[to].data());
  k.damage[to] = k.damage[from];
}

void PresentShown(Kit& k, bool pointerShown, bool now) {
  const int shown = k.shownPage;
  const uint8_t* page = k.pages[shown].data();
  Damage changed;
  if (k.repaintAll) {
    MarkAll(changed);
    std::memcpy(k.presented.data(), page, k.presented.size());
    k.repaintAll = false;
  } else {
    changed = TakeChanges(k.damage[shown], page, k.presented.data());
  }
  ClearDamage(k.damage[shown]);
  // The other page now differs from the picture where it did before and
  // wherever the picture changed.
  AddDamage(k.damage[shown ^ 1], changed);
  const bool samePointer = pointerShown == k.presentedPointer &&
                           (!pointerShown || (k.mouseX == k.presentedX && k.mouseY == k.presentedY));
  if (IsEmpty(changed) && samePointer) return;
  k.presentedPointer = pointerShown;
  k.presentedX = k.mouseX;
  k.presentedY = k.mouseY;
  k.backend->Present(page, k.palette, DamageRects(changed), pointerShown, k.mouseX, k.mouseY,
                     now);
}

int ActiveDrawPage() { return TheKit().drawPage; }

int ShownPage() { return TheKit().shownPage; }

const uint8_t* PagePixels(int page) {
  CheckPage(page, "PagePixels");
  return TheKit().pages[page].data();
}

void KitPalette(uint8_t out[256][3]) {
  std::memcpy(out, TheKit().palette, sizeof(TheKit().palette));
}
