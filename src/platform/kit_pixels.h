// Pixel writers shared by the kit's drawing files. Each one compares before it
// writes, so redrawing what is already there does not ask for a present.
#pragma once

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/kit_internal.h"

inline uint8_t* DrawRow(Kit& k, int y) {
  return k.pages[k.drawPage].data() + static_cast<size_t>(y) * kScreenW;
}

// A rectangle given by two corners (either order, both included), cut to the
// screen; w and h are 0 when nothing of it is on the screen.
struct ScreenRect {
  int left = 0, top = 0, w = 0, h = 0;
};
inline ScreenRect ClipToScreen(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  ScreenRect r;
  r.left = std::max(x1, 0);
  r.top = std::max(y1, 0);
  r.w = std::max(std::min(x2, kScreenW - 1) - r.left + 1, 0);
  r.h = std::max(std::min(y2, kScreenH - 1) - r.top + 1, 0);
  if (r.w == 0 || r.h == 0) r.w = r.h = 0;
  return r;
}

inline bool InClip(const Kit& k, int x, int y) {
  return x >= k.clipX1 && x < k.clipX2 && y >= k.clipY1 && y < k.clipY2;
}

// Only writes to the shown page need the compare; the hidden page is written
// blind, which keeps double-buffered redraws fast.
inline bool DrawingOnShown(const Kit& k) { return k.drawPage == k.shownPage; }

// x, y and n already clipped.
inline void FillSpan(Kit& k, int x, int y, int n, uint8_t colour) {
  if (n <= 0) return;
  uint8_t* p = DrawRow(k, y) + x;
  if (!DrawingOnShown(k)) {
    std::memset(p, colour, static_cast<size_t>(n));
    return;
  }
  if (std::all_of(p, p + n, [colour](uint8_t b) { return b == colour; })) return;
  std::memset(p, colour, static_cast<size_t>(n));
  MarkDirty(k, k.drawPage);
}

inline void CopySpan(Kit& k, int x, int y, const uint8_t* src, int n) {
  if (n <= 0) return;
  uint8_t* p = DrawRow(k, y) + x;
  if (!DrawingOnShown(k)) {
    std::memcpy(p, src, static_cast<size_t>(n));
    return;
  }
  if (std::memcmp(p, src, static_cast<size_t>(n)) == 0) return;
  std::memcpy(p, src, static_cast<size_t>(n));
  MarkDirty(k, k.drawPage);
}

// x, y already clipped.
inline void PutPixel(Kit& k, int x, int y, uint8_t colour) {
  uint8_t& p = DrawRow(k, y)[x];
  if (p == colour) return;  // cheaper than a branch on the page
  p = colour;
  MarkDirty(k, k.drawPage);
}
