// Where the editor's parts lie on the 800 x 600 screen. Every drawing and
// every hit test of them reads this one layout.
#pragma once

#include "model/hex_geometry.h"
#include "model/numbers.h"
#include "model/state.h"

// x1, y1, x2, y2 as SetClip takes them (x2, y2 exclusive) and as PointInRect
// tests them (x2, y2 included): both readings of one rectangle are used.
struct ScreenArea {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  constexpr int Width() const { return x2 - x1; }
  constexpr int Height() const { return y2 - y1; }
};

inline bool InRect(int x, int y, const ScreenArea& r) {
  return PointInRect(x, y, r.x1, r.y1, r.x2, r.y2) != 0;
}

struct ScreenLayout {
  ScreenArea screen{0, 0, 800, 600};
  // The map window: drawing stays in x 10..779, y 100..539, while a press on
  // x 780 or y 540 still counts as a press on the map.
  ScreenArea map{10, 100, 780, 540};
  // The scroll bars as drawn, and where a press counts on them: the vertical
  // one down to the bottom of the screen, the horizontal one 10 pixels past
  // the map's right edge.
  ScreenArea verticalBar{780, 100, 786, 540};
  ScreenArea verticalBarHit{780, 100, 786, 640};
  ScreenArea horizontalBar{10, 540, 780, 546};
  ScreenArea horizontalBarHit{10, 540, 790, 546};
  // The current tile is drawn with its right edge here, at this height; the
  // tile box a press selects from starts at the same x.
  int tileBoxX = 790, currentTileY = 20;
  // The menu bar: one title slot per menu along the top, items below it.
  int menuSlotW = 80, menuLineH = 16;
  // The status panel's lines (hex, terrain, road, river) and the column of
  // the second kind's road and river bits.
  int statusX = 0, statusY = 32, statusLineH = 16, statusSecondKindX = 116;
  // The tools' line above the status panel, and the brush size just left of
  // the mode caption.
  int toolLineY = 16, brushCaptionX = 628;

  // Where a press counts on the tile box: it grows with the cell size.
  constexpr ScreenArea TileBoxHit(int cellW, int cellH) const {
    return {tileBoxX, 100, tileBoxX + cellW, 9 * cellH + 180};
  }
  // The menu bar as a press finds it, for `menus` titles.
  constexpr ScreenArea MenuBar(int menus) const { return {0, 0, menuSlotW * menus, menuLineH}; }
};

inline constexpr ScreenLayout kScreenLayout{};

constexpr bool Within(const ScreenArea& inner, const ScreenArea& outer) {
  return inner.x1 >= outer.x1 && inner.y1 >= outer.y1 && inner.x2 <= outer.x2 && inner.y2 <= outer.y2;
}
// Every drawn pixel of a bar takes a press on it.
static_assert(Within(kScreenLayout.verticalBar, kScreenLayout.verticalBarHit));
static_assert(Within(kScreenLayout.horizontalBar, kScreenLayout.horizontalBarHit));

// The hex layout of the map as the map window shows it at the given scroll:
// map pixel (scrollX, scrollY) at the window's top-left corner.
HexLayout MapWindowLayout(const State& s, int scrollX, int scrollY);
