// The map as a document: everything the map's three files hold, as one plain
// value. Copying it is how an edit is kept for undo; comparing it with the
// copy last loaded or saved is what "unsaved" means. It knows nothing of the
// screen: the kit draws it and shows its colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/map_layer.h"

constexpr int kMaxTiles = 200;

// A tile's picture: palette indices, row by row. An empty one (0 x 0) is a
// tile without a picture, which draws nothing.
struct TilePicture {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;        // w * h
  bool Empty() const { return pixels.empty(); }
  bool operator==(const TilePicture&) const = default;
};

// Integers follow the program's conventions: booleans are -1 true, 0 false;
// the layers and the numbering parameters are 16-bit, because their
// wrap-around and their file words are observable.
struct Document {
  // --- header settings (the map file's header words) ----------------------
  int MapCellsX = 0, MapCellsY = 0;
  int CellW = 0, CellH = 0;
  std::array<int16_t, 6> CoordParams{};          // 1..5 used
  int ShowNumbers = 0, ShowDots = 0, ShowHexsides = 0;
  int aHex = 0;
  int TileCount = 0;
  int MapGrain = -1;                             // -1 UP-DOWN, 0 ACROSS

  // --- layers ---------------------------------------------------------------
  MapLayer MapTerrain, MapRoads, MapRivers;

  // --- tile sheet and palette ---------------------------------------------
  std::array<TilePicture, kMaxTiles + 1> Tiles{};  // tile k at k; 0 unused
  // The map's palette, red, green, blue 0..63 each; the overlay colours are
  // entries 200..206. The kit shows it.
  uint8_t Colours[256][3] = {};

  bool operator==(const Document&) const = default;
};
