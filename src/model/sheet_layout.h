// The tile sheet's layout: tiles side by side in cell-sized slots on one
// 800 x 600 picture, row by row from the top left.
#pragma once

#include <cstdint>
#include <vector>

#include "model/document.h"

constexpr int kSheetW = 800, kSheetH = 600;

struct SheetGrid {
  int columns = 0, rows = 0, slots = 0;
};

SheetGrid SheetGridOf(int cellW, int cellH);
// Top-left corner of slot k (1..slots).
inline int SlotX(const SheetGrid& g, int cellW, int k) { return (k - 1) % g.columns * cellW; }
inline int SlotY(const SheetGrid& g, int cellH, int k) { return (k - 1) / g.columns * cellH; }

// The sheet of tiles 1..count as it is saved, kSheetW x kSheetH palette
// indices: colour 0 with colour-3 grid lines, the tiles over them in their
// slots. Tiles beyond the slot count (or TileCount) have no place on it.
std::vector<uint8_t> SheetPixels(const Document& d, int count);
