// Pixel writers shared by the kit's drawing files. They write blind and mark
// what they cover; the present finds out what really changed.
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

// x, y and n already clipped.
inline void CopySpan(Kit& k, int x, int y, const uint8_t* src, int n) {
  if (n <= 0) return;
  std::memcpy(DrawRow(k, y) + x, src, static_cast<size_t>(n));
  MarkDrawn(k, x, y, n, 1);
}

// x, y already clipped.
inline void PutPixel(Kit& k, int x, int y, uint8_t colour) {
  DrawRow(k, y)[x] = colour;
  MarkDrawn(k, x, y, 1, 1);
}
