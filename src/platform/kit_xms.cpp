// Extended-memory blocks: numbered byte blocks and screen rectangles in them.
#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/kit_pixels.h"

namespace {

// Handle 0 is refused, and so is a freed slot, which stays in the vector with used false.
bool IsBlock(const Kit& k, int handle) {
  return handle > 0 && static_cast<size_t>(handle) < k.xms.size() &&
         k.xms[static_cast<size_t>(handle)].used;
}

// The reference points into k.xms, so an XmsAlloc that grows the vector makes it invalid.
XmsBlock& BlockOrFatal(Kit& k, int handle, const char* what) {
  if (!IsBlock(k, handle)) {
    KitFatal(std::string(what) + ": bad extended-memory handle " + std::to_string(handle));
  }
  return k.xms[static_cast<size_t>(handle)];
}

}  // namespace

int XmsPresent() { return TheKit().noXms ? 0 : -1; }

int XmsAlloc(int32_t bytes) {
  Kit& k = TheKit();
  if (bytes < 0) KitFatal("XmsAlloc: negative size " + std::to_string(bytes));
  // The lowest free handle is taken, so freed numbers come back. Growing by one slot is enough
  // only when slot 0 is already there.
  size_t handle = 1;
  while (handle < k.xms.size() && k.xms[handle].used) ++handle;
  if (handle > 32767) KitFatal("XmsAlloc: no free extended-memory handle");
  if (handle == k.xms.size()) k.xms.emplace_back();
  XmsBlock& block = k.xms[handle];
  block = XmsBlock{};
  block.used = true;
  // Always at least one byte more than asked, in whole KB and zeroed: 0 gives 1024, 1000 gives
  // 1024, 1024 gives 2048.
  block.bytes.assign((static_cast<size_t>(bytes) / 1024 + 1) * 1024, 0);
  return static_cast<int>(handle);
}

void XmsFree(int handle) {
  Kit& k = TheKit();
  if (handle == 0) return;
  if (handle < 0 || static_cast<size_t>(handle) >= k.xms.size()) {
    KitFatal("XmsFree: bad extended-memory handle " + std::to_string(handle));
  }
  XmsBlock& block = k.xms[static_cast<size_t>(handle)];
  // The slot is emptied, not erased, so the other handles keep their numbers. Freeing a freed
  // handle again changes nothing.
  block = XmsBlock{};
}

// Gives the rounded size, not the one asked for, and 0 for a bad handle where the rectangle calls
// are fatal.
int32_t XmsBlockSize(int handle) {
  Kit& k = TheKit();
  if (!IsBlock(k, handle)) return 0;
  return static_cast<int32_t>(k.xms[static_cast<size_t>(handle)].bytes.size());
}

int XmsBlocksInUse() {
  int n = 0;
  for (const XmsBlock& block : TheKit().xms) n += block.used ? 1 : 0;
  return n;
}

void SaveRectToXms(int x1, int y1, int x2, int y2, int handle) {
  Kit& k = TheKit();
  XmsBlock& block = BlockOrFatal(k, handle, "SaveRectToXms");
  const auto [left, top, w, h] = ClipToScreen(x1, y1, x2, y2);
  // One byte a pixel: the whole 800 x 600 screen needs 480,000, and a block allocated with that
  // size holds 480,256.
  int64_t need = static_cast<int64_t>(w) * h;
  if (need > static_cast<int64_t>(block.bytes.size())) {
    KitFatal("SaveRectToXms: a " + std::to_string(w) + " x " + std::to_string(h) +
             " rectangle does not fit block " + std::to_string(handle) + " of " +
             std::to_string(block.bytes.size()) + " bytes");
  }
  uint8_t* out = block.bytes.data();
  // Rows are packed without gaps, so rectW is also the row pitch when restoring.
  for (int y = top; y < top + h; ++y) {
    std::memcpy(out, DrawRow(k, y) + left, static_cast<size_t>(w));
    out += w;
  }
  block.hasRect = true;
  block.rectW = w;
  block.rectH = h;
  // Saving x from -10 to 20 keeps 21 columns from 0 with offsetX 10; restoring at x = -10 then
  // starts at column 0 again.
  block.offsetX = left - std::min(x1, x2);
  block.offsetY = top - std::min(y1, y2);
}

void RestoreRectFromXms(int x, int y, int handle) {
  Kit& k = TheKit();
  XmsBlock& block = BlockOrFatal(k, handle, "RestoreRectFromXms");
  if (!block.hasRect) {
    KitFatal("RestoreRectFromXms: nothing was saved into block " + std::to_string(handle));
  }
  int64_t x0 = static_cast<int64_t>(x) + block.offsetX;
  int64_t y0 = static_cast<int64_t>(y) + block.offsetY;
  int64_t left = std::max<int64_t>(x0, k.clipX1);
  int64_t right = std::min<int64_t>(x0 + block.rectW, k.clipX2);
  int64_t top = std::max<int64_t>(y0, k.clipY1);
  int64_t bottom = std::min<int64_t>(y0 + block.rectH, k.clipY2);
  // Also leaves here when the saved rectangle was wholly off the screen, as its width and height
  // are 0.
  if (left >= right || top >= bottom) return;
  MarkDrawn(k, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top));
  const size_t n = static_cast<size_t>(right - left);
  for (int64_t py = top; py < bottom; ++py) {
    // Skips the rows and columns the clip cuts off: with x0 = -5 and left = 0, each row is read
    // from its column 5.
    const uint8_t* src = block.bytes.data() + (py - y0) * block.rectW + (left - x0);
    std::memcpy(DrawRow(k, static_cast<int>(py)) + left, src, n);
  }
}
