// The cells a straight pointer movement crosses.
#pragma once

#include <vector>

#include "model/hex_geometry.h"
#include "model/screen_layout.h"

// The cells (PixelToCell) of the pixels the straight line from `from` to `to`
// passes through, in order, each once where it is entered; only pixels inside
// `area` count. A line through a pixel corner goes on diagonally: it touches
// the two pixels beside the corner without crossing them.
std::vector<Cell> CellsAlongLine(const HexLayout& l, Point from, Point to, const ScreenArea& area);
