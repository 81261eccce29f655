// What an edit changed in the map's document: the parts that differ, each as
// it was before and after. What the edit left alone is not held, so a
// one-cell paint costs a few bytes; putting one side back gives that document
// again. The parts are those an edit of the map changes: the header settings
// but the view toggles (Dots, HEXs, Nums), the three layers, and the tile
// pictures when asked for. The palette and the view toggles are how the map
// is shown, and are left as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/document.h"
#include "model/header_settings.h"
#include "model/map_layer.h"

// One header setting: its row of kHeaderSettings.
struct SettingChange {
  uint8_t row = 0;
  int before = 0, after = 0;
};

// One cell of a layer, by its index row * columns + column.
struct CellChange {
  uint32_t index = 0;
  int16_t before = 0, after = 0;
};

// One of the three layers: the cells that differ, or, when its size changed
// or most of its cells did (the list would be larger), the whole layer on
// each side.
struct LayerChange {
  MapLayer Document::*layer = nullptr;
  std::vector<CellChange> cells;
  std::unique_ptr<const MapLayer> wholeBefore, wholeAfter;
};

// A tile picture; an empty one is a tile without a picture.
struct TileChange {
  int tile = 0;
  TilePicture before, after;
};

struct DocumentChange {
  std::vector<SettingChange> settings;
  std::vector<LayerChange> layers;
  std::vector<TileChange> tiles;

  bool Empty() const { return settings.empty() && layers.empty() && tiles.empty(); }
  // Whether this header setting changed.
  bool Changes(const HeaderSetting& setting) const;
  // The memory it holds besides its own size.
  size_t HeldBytes() const;
};

// The parts of d a change is taken between (the tile pictures only when
// asked for): what an edit is compared with when it ends.
Document EditedParts(const Document& d, bool tiles);
// What changed from before to after; tile pictures only when tiles.
DocumentChange ChangeBetween(const Document& before, const Document& after, bool tiles);
// Puts the parts the change holds back as they were before it, or after it.
// A cell past the end of its layer is a fatal error, never a write elsewhere.
void PutSide(Document& d, const DocumentChange& change, bool after);
