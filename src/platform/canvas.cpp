// Boxes, lines, single pixels and tile pictures on a canvas.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/canvas.h"
#include "platform/kit_damage.h"

namespace {

// The kit's pages are marked where drawing lands, for the present.
void Mark(Canvas& k, int x, int y, int w, int h) {
  if (k.damage) MarkRect(*k.damage, x, y, w, h);
}

uint8_t Colour(int colour) { return static_cast<uint8_t>(colour & 0xFF); }

// Fills the rectangle with inclusive, already ordered corners, clipped.
void FillClipped(Canvas& k, int x1, int y1, int x2, int y2, uint8_t colour) {
  const int left = std::max(x1, k.clipX1);
  const int right = std::min(x2 + 1, k.clipX2);
  const int top = std::max(y1, k.clipY1);
  const int bottom = std::min(y2 + 1, k.clipY2);
  if (left >= right || top >= bottom) return;
  Mark(k, left, top, right - left, bottom - top);
  const size_t n = static_cast<size_t>(right - left);
  const int stride = k.width;   // held here: the byte stores could alias it
  uint8_t* p = k.Row(top) + left;
  if (n == 1) {  // a column: no span set-up per row
    for (int y = top; y < bottom; ++y, p += stride) *p = colour;
    return;
  }
  for (int y = top; y < bottom; ++y, p += stride) std::memset(p, colour, n);
}

// Marks the bounding box of the points (x1, y1)..(x2, y2), cut to the clip.
void MarkClippedBox(Canvas& k, int x1, int y1, int x2, int y2) {
  const int left = std::max(std::min(x1, x2), k.clipX1);
  const int right = std::min(std::max(x1, x2) + 1, k.clipX2);
  const int top = std::max(std::min(y1, y2), k.clipY1);
  const int bottom = std::min(std::max(y1, y2) + 1, k.clipY2);
  if (left < right && top < bottom) Mark(k, left, top, right - left, bottom - top);
}

}  // namespace

Canvas CanvasOver(uint8_t* pixels, int w, int h) {
  Canvas c;
  c.pixels = pixels;
  c.width = w;
  c.height = h;
  c.clipX2 = w;
  c.clipY2 = h;
  return c;
}

void ClearClipArea(Canvas& k, int colour) {
  FillClipped(k, k.clipX1, k.clipY1, k.clipX2 - 1, k.clipY2 - 1, Colour(colour));
}

void FillBox(Canvas& k, int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  FillClipped(k, x1, y1, x2, y2, Colour(colour));
}

void DrawBox(Canvas& k, int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  uint8_t c = Colour(colour);
  FillClipped(k, x1, y1, x2, y1, c);
  FillClipped(k, x1, y2, x2, y2, c);
  FillClipped(k, x1, y1, x1, y2, c);
  FillClipped(k, x2, y1, x2, y2, c);
}

namespace {

// A solid horizontal or vertical line is a clipped span or column.
bool DrawStraightSolid(Canvas& k, int x1, int y1, int x2, int y2, uint8_t c) {
  if (y1 == y2) {
    if (x1 > x2) std::swap(x1, x2);
    FillClipped(k, x1, y1, x2, y1, c);
    return true;
  }
  if (x1 == x2) {
    if (y1 > y2) std::swap(y1, y2);
    FillClipped(k, x1, y1, x1, y2, c);
    return true;
  }
  return false;
}

// No line the program draws from sane data is this long; a longer one (from a
// damaged map's numbers) is cut to the clip first, so it cannot take seconds.
constexpr int kLongLine = 4096;

// Cuts the segment to the clip rectangle (one pixel of margin) in real
// arithmetic; false when nothing of it is inside. skipped: steps cut off at
// the start, so a pattern keeps its phase.
bool CutLongLine(const Canvas& k, int& x1, int& y1, int& x2, int& y2, int& skipped) {
  const double fx = x1, fy = y1, ddx = static_cast<double>(x2) - x1, ddy = static_cast<double>(y2) - y1;
  double t0 = 0, t1 = 1;
  const double p[4] = {-ddx, ddx, -ddy, ddy};
  const double q[4] = {fx - (k.clipX1 - 1), (k.clipX2) - fx, fy - (k.clipY1 - 1), (k.clipY2) - fy};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    double t = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  skipped = static_cast<int>(t0 * steps);
  int nx1 = static_cast<int>(std::lround(fx + t0 * ddx)), ny1 = static_cast<int>(std::lround(fy + t0 * ddy));
  int nx2 = static_cast<int>(std::lround(fx + t1 * ddx)), ny2 = static_cast<int>(std::lround(fy + t1 * ddy));
  x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
  return true;
}

}  // namespace

namespace {

// Walks the line from (x1, y1) to (x2, y2) and calls plot(x, y, step) for each
// of its points, as Bresenham's rule gives them.
template <typename Plot>
void WalkLine(int x1, int y1, int x2, int y2, Plot plot) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  for (int step = 0;; ++step) {
    plot(x, y, step);
    if (x == x2 && y == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

bool LongLine(int x1, int y1, int x2, int y2) {
  return std::abs(x2 - x1) > kLongLine || std::abs(y2 - y1) > kLongLine;
}

}  // namespace

void DrawLine(Canvas& k, int x1, int y1, int x2, int y2, int colour, int pattern) {
  uint8_t c = Colour(colour);
  unsigned mask = static_cast<unsigned>(pattern) & 0xFFFFu;
  if (mask == 0xFFFFu && DrawStraightSolid(k, x1, y1, x2, y2, c)) return;
  if (LongLine(x1, y1, x2, y2)) {
    int skipped = 0;
    if (!CutLongLine(k, x1, y1, x2, y2, skipped)) return;
    const unsigned shift = static_cast<unsigned>(skipped) & 15u;
    mask = ((mask << shift) | (mask >> (16u - shift))) & 0xFFFFu;
  }
  MarkClippedBox(k, x1, y1, x2, y2);
  uint8_t* page = k.Row(0);
  const int stride = k.width;
  const Canvas clip = k;   // a copy: the byte stores cannot alias it
  const bool inside = clip.InClip(x1, y1) && clip.InClip(x2, y2);  // the clip is a rectangle
  if (mask == 0xFFFFu && inside) {
    // The common case: no clip or pattern tests per pixel.
    WalkLine(x1, y1, x2, y2, [&](int x, int y, int) { page[y * stride + x] = c; });
    return;
  }
  // The pattern runs along the line, clipped pixels included, so a clipped
  // dashed line keeps its phase.
  WalkLine(x1, y1, x2, y2, [&](int x, int y, int step) {
    if (((mask >> (15 - (step & 15))) & 1u) && (inside || clip.InClip(x, y))) page[y * stride + x] = c;
  });
}

void DrawShiftedLines(Canvas& k, int x1, int y1, int x2, int y2, int colour, bool shiftX, int from,
                      int to) {
  if (from > to) return;
  if (LongLine(x1, y1, x2, y2)) {
    // Lines cut to the clip do not keep Bresenham's points; draw each one.
    for (int t = from; t <= to; ++t) {
      if (shiftX) DrawLine(k, x1 + t, y1, x2 + t, y2, colour, -1);
      else DrawLine(k, x1, y1 + t, x2, y2 + t, colour, -1);
    }
    return;
  }
  const uint8_t c = Colour(colour);
  // Along its own direction the band is a box.
  if ((shiftX && x1 == x2) || (!shiftX && y1 == y2)) {
    if (shiftX) FillClipped(k, x1 + from, std::min(y1, y2), x1 + to, std::max(y1, y2), c);
    else FillClipped(k, std::min(x1, x2), y1 + from, std::max(x1, x2), y1 + to, c);
    return;
  }
  // Every line of the band has the same points, shifted: one walk draws a
  // short span across the band at each point.
  const int ax = shiftX ? from : 0, bx = shiftX ? to : 0;
  const int ay = shiftX ? 0 : from, by = shiftX ? 0 : to;
  MarkClippedBox(k, std::min(x1, x2) + ax, std::min(y1, y2) + ay, std::max(x1, x2) + bx,
                 std::max(y1, y2) + by);
  uint8_t* page = k.Row(0);
  const int stride = k.width;
  const Canvas clip = k;   // a copy: the byte stores cannot alias it
  const bool inside = clip.InClip(std::min(x1, x2) + ax, std::min(y1, y2) + ay) &&
                      clip.InClip(std::max(x1, x2) + bx, std::max(y1, y2) + by);
  const int n = to - from + 1;
  if (inside) {
    const int across = shiftX ? 1 : stride;
    WalkLine(x1, y1, x2, y2, [&](int x, int y, int) {
      uint8_t* p = page + (y + ay) * stride + x + ax;
      for (int i = 0; i < n; ++i, p += across) *p = c;
    });
    return;
  }
  WalkLine(x1, y1, x2, y2, [&](int x, int y, int) {
    for (int i = 0; i < n; ++i) {
      const int px = x + ax + (shiftX ? i : 0), py = y + ay + (shiftX ? 0 : i);
      if (clip.InClip(px, py)) page[py * stride + px] = c;
    }
  });
}

void SetPixel(Canvas& k, int x, int y, int colour) {
  if (k.InClip(x, y)) {
    k.Row(y)[x] = Colour(colour);
    Mark(k, x, y, 1, 1);
  }
}

void DrawPixels(Canvas& k, int x, int y, int w, int h, const uint8_t* pixels) {
  const int64_t left = std::max<int64_t>(x, k.clipX1), right = std::min<int64_t>(int64_t{x} + w, k.clipX2);
  const int64_t top = std::max<int64_t>(y, k.clipY1), bottom = std::min<int64_t>(int64_t{y} + h, k.clipY2);
  if (left >= right || top >= bottom) return;
  Mark(k, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
       static_cast<int>(bottom - top));
  const size_t n = static_cast<size_t>(right - left);
  uint8_t* row = k.Row(static_cast<int>(top)) + left;
  const int stride = k.width;
  for (int64_t py = top; py < bottom; ++py, row += stride) {
    const uint8_t* src = pixels + (py - y) * w + (left - x);
    std::memcpy(row, src, n);
  }
}
