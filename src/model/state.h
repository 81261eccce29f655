// The program's shared state: one struct, created fresh for every run and test.
//
// Integers follow the program's conventions: booleans are -1 true, 0 false;
// the map layers and the numbering parameters are 16-bit,
// because their wrap-around and their file words are observable. Pixel sizes
// and scroll offsets are plain ints so that products of sizes never wrap.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/document.h"
#include "model/map_piece.h"

constexpr int kMenus = 6;
constexpr int kCaptionLength = 12;
constexpr int kWholeView = -99;       // DrawMapView's "whole view" cell

// EditMode values, in the order of the MODE menu.
namespace mode {
enum EditModeCode : int { kAddTile = 1, kAddRoad1, kAddRoad2, kAddRiver1, kAddRiver2 };
}  // namespace mode

// ClickArea values: where the last press of the main loop landed.
namespace click {
enum ClickAreaCode : int { kNone = 0, kMap, kTileBox, kVerticalBar, kHorizontalBar };
}  // namespace click

// The axis on which the view limits stop half a cell short. Only a map just
// loaded from its file has one (the staggered axis of its grain then); a
// blank map and the size dialogs give none, and a grain change keeps it.
enum class HalfCellTrim : uint8_t { kNone, kRows, kColumns };

// The cells chosen with Ctrl + drag. Its outline's dashes march; what they
// cover on the page is kept, to be put back before the map is drawn again.
struct MapSelection {
  bool active = false;
  CellRect cells;
  int phase = 0;                      // of the dashes
  double nextStep = 0;                // program time of the next march
  struct Covered {
    int x = 0, y = 0;
    TilePicture pixels;
  };
  std::vector<Covered> covered;       // empty while the outline is not drawn
};

// The map itself is the document State is made of; the rest is the session.
struct State : Document {
  // --- shared variables ---------------------------------------------------
  int ScreenXms = 0;
  int ActivePage = 0;
  int PointerX = 0, PointerY = 0;
  int LeftButton = 0;                 // 1 or 0
  int RightButton = 0;                // 2 or 0
  // Derived from the map and cell size and ViewTrim (DeriveViewLimits).
  int ScrollMaxX = 0, ScrollMaxY = 0;
  int VisibleRows = 0, VisibleCols = 0;
  HalfCellTrim ViewTrim = HalfCellTrim::kNone;
  int EditMode = mode::kAddTile;      // 1..5
  int TileMax = 0;
  std::string TilesFileName;

  // --- shared arrays ------------------------------------------------------
  std::array<int, kMenus + 1> MenuCount{};
  std::array<std::array<std::string, 7>, kMenus + 1> MenuText{};  // 12 characters each
  int16_t Palette[256][3] = {};
  // The map as its files held it when last loaded or saved (header values as
  // the file stores them); none for a map no file holds. "Unsaved" is
  // measured against it.
  std::optional<Document> Saved;
  // Files of the map refused on load: a save keeps a copy before replacing one.
  std::vector<std::string> RefusedFiles;

  // --- main-loop state ----------------------------------------------------
  int ScrollX = 0, ScrollY = 0;
  int LastScrollX = 0, LastScrollY = 0;
  int CursorCellX = 0, CursorCellY = 0;
  int CurrentTile = 1;
  int ClickArea = click::kNone;
  int QuitFlag = 0;
  int ModeCount = 5;
  int ModeCaptionX = 700;

  // --- the editing tools of Add Tile mode -----------------------------------
  int BrushSize = 1;                  // hexes a paint covers: 1, 7 or 19
  MapSelection Selection;
  MapPiece Clipboard;                 // what Ctrl+C or Ctrl+X took
  std::string ToolLine;               // the status panel's tool line as last drawn
  // The status panel's text as last drawn: the same text is not drawn again.
  // Empty: draw it whatever it says.
  std::string StatusShown;
};
