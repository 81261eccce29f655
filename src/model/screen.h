// Screen places that several layers share.
#pragma once

#include "model/numbers.h"
#include "platform/kit.h"

// x1, y1, x2, y2 as SetClip takes them (x2, y2 exclusive) and as PointInRect
// tests them (x2, y2 included): both readings of one rectangle are used.
struct ScreenArea {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

constexpr ScreenArea kWholeScreen{0, 0, kScreenW, kScreenH};
// The map window: drawing stays in x 10..779, y 100..539, while a press on
// x 780 or y 540 still counts as a press on the map.
constexpr ScreenArea kMapWindow{10, 100, 780, 540};

inline void ClipTo(const ScreenArea& r) { SetClip(r.x1, r.y1, r.x2, r.y2); }
inline bool InRect(int x, int y, const ScreenArea& r) {
  return PointInRect(x, y, r.x1, r.y1, r.x2, r.y2) != 0;
}

// The whole drawing page into a block, and back at (0, 0) under the current clip.
inline void SaveWholeScreen(int block) { SaveRectToXms(0, 0, kScreenW - 1, kScreenH - 1, block); }
inline void RestoreWholeScreen(int block) { RestoreRectFromXms(0, 0, block); }
