// The tile sheet: every tile image side by side on one 800 x 600 picture.
#include "files/tile_sheet.h"

#include "model/names.h"
#include "model/numbers.h"
#include "model/refused_files.h"
#include "render/pages.h"
#include "platform/dos_helpers.h"
#include "platform/kit.h"
#include "platform/safe_files.h"
#include "model/unsaved.h"
#include "model/sheet_layout.h"
#include "model/tile_store.h"

namespace {

SheetGrid GridOf(const State& s) { return SheetGridOf(s.CellW, s.CellH); }

int SlotX(const State& s, const SheetGrid& g, int k) { return SlotX(g, s.CellW, k); }
int SlotY(const State& s, const SheetGrid& g, int k) { return SlotY(g, s.CellH, k); }

// Tile k's picture is the cell-sized rectangle of the drawing page at (x, y).
void CaptureTile(State& s, int x, int y, int k) {
  TilePicture& t = s.Tiles[static_cast<size_t>(k)];
  ReadPixels(x, y, x + s.CellW - 1, y + s.CellH - 1, t.w, t.h, t.pixels);
}

void CutSlots(State& s, const SheetGrid& g) {
  int last = MinOf(g.slots, s.TileCount);
  for (int k = 1; k <= last; ++k) CaptureTile(s, SlotX(s, g, k), SlotY(s, g, k), k);
}

// Plain colour squares; the picture also gets the colour-3 outlines, drawn
// after each capture so the tiles themselves stay plain.
void GenerateSheet(State& s, const SheetGrid& g) {
  ClearClipArea(0);
  for (int k = 1; k <= g.slots; ++k) {
    int x = SlotX(s, g, k), y = SlotY(s, g, k);
    FillBox(x, y, x + s.CellW - 1, y + s.CellH - 1, k);
    if (k <= s.TileCount) CaptureTile(s, x, y, k);
    DrawBox(x, y, x + s.CellW, y + s.CellH, 3);
  }
}

// Tiles the sheet has no slot for still need a picture: every reader draws
// tiles 1..TileCount.
void BlankExtraTiles(State& s, const SheetGrid& g) {
  if (s.TileCount <= g.slots) return;
  FillBox(0, 0, s.CellW - 1, s.CellH - 1, 0);
  for (int k = g.slots + 1; k <= s.TileCount; ++k) CaptureTile(s, 0, 0, k);
}

// A slot as an empty slot of a saved sheet shows it: colour 0, with the
// colour-3 grid line along its top row and left column.
bool PlainSlot(const State& s, const SheetGrid& g, int k) {
  const int x0 = SlotX(s, g, k), y0 = SlotY(s, g, k);
  for (int y = y0; y < y0 + s.CellH; ++y)
    for (int x = x0; x < x0 + s.CellW; ++x) {
      const int c = GetPixel(x, y);
      if (c != 0 && !(c == 3 && (x == x0 || y == y0))) return false;
    }
  return true;
}

// After a refused or missing map file the blank map's two tiles would make
// the next save drop every other picture of the sheet (one made in a paint
// program, say): the tiles run to the last slot that holds one.
void TakeEveryHeldTile(State& s, const SheetGrid& g) {
  int last = s.TileMax;
  while (last > s.TileCount && PlainSlot(s, g, last)) --last;
  if (last <= s.TileCount) return;
  s.TileCount = last;
  ClearTilePictures(s);
  BlankTilePictures(s, s.TileCount);
}

// The map's palette file over the display palette; why not, when it was refused.
std::string LoadMapPalette(State& s, const std::string& pal) {
  std::string why;
  if (FileExists(pal) && !LoadPaletteText(pal, &why)) {
    NoteRefusedFile(s, pal);
    if (why.empty()) why = "unreadable palette";
  }
  return why;
}


}  // namespace

void LoadTileSheet(State& s, const std::string& name, FileProblems& problems) {
  if (s.TileCount == 0) s.TileCount = 2;
  s.TileCount = MinOf(s.TileCount, kMaxTiles);   // the store has 200 entries
  ClearTilePictures(s);
  BlankTilePictures(s, s.TileCount);
  SheetGrid g = GridOf(s);
  s.TileMax = MinOf(g.slots, kMaxTiles);

  ClipTo(kScreenLayout.screen);
  // The sheet is drawn on the screen to be cut; the user's screen comes back.
  SaveWholeScreen(s.ScreenXms);

  std::string bmp = MapFileName(name, ".bmp");
  std::string pal = MapFileName(name, ".pal");
  std::string readError, writeError, palError;
  bool converted = false;
  // A folder, pipe or device of that name is refused by the read, not replaced.
  if (AnythingAt(bmp)) {
    std::vector<uint8_t> picture;
    bool drawn = ReadFileCapped(bmp, kMaxPictureBytes, picture, &readError) == ReadFault::kNone;
    if (drawn && PictureBits(picture) >= 24) {
      // A paint program's true-colour save: its colours become the nearest
      // ones of the palette the map will have.
      converted = true;
      palError = LoadMapPalette(s, pal);
      drawn = ImportTrueColourImage(picture, 0, 0, &readError);
    } else if (drawn) {
      drawn = ImportImageBytes(picture, 0, 0, &readError);
      // A 1- or 4-bit sheet keeps its indices, but a save writes them as an
      // 8-bit sheet of the map's palette: the original is kept then.
      if (drawn && PictureBits(picture) < 8) NoteRefusedFile(s, bmp);
    }
    if (drawn) {
      // A blank map stands in for the map file: its two tiles are not the sheet's.
      const std::string bin = MapFileName(name, ".bin");
      if (WasRefused(s, bin) || !FileExists(bin)) TakeEveryHeldTile(s, g);
      CutSlots(s, g);
      // The true-colour original is kept when a save replaces it.
      if (converted) NoteRefusedFile(s, bmp);
    } else {
      // The damaged sheet stays on disk untouched until the user saves, who
      // gets it kept under a backup name.
      NoteRefusedFile(s, bmp);
      GenerateSheet(s, g);
      if (readError.empty()) readError = "unreadable picture";
    }
  } else {
    GenerateSheet(s, g);
    if (!ExportBmp(bmp, &writeError) && writeError.empty()) writeError = "write failed";
  }
  BlankExtraTiles(s, g);

  // Over the colours an indexed sheet brought; a true-colour sheet had it read first.
  if (!converted) palError = LoadMapPalette(s, pal);

  RestoreWholeScreen(s.ScreenXms);
  // The sheet and the palette file set the colours on the screen.
  KitPalette(s.Colours);
  RememberSavedPictures(s);

  if (!readError.empty()) {
    problems.push_back({FileProblemKind::kSheetUnreadable, bmp, readError});
  } else if (converted) {
    problems.push_back({FileProblemKind::kSheetConverted, bmp, "Each colour became the nearest palette colour"});
  }
  if (!writeError.empty()) problems.push_back({FileProblemKind::kSheetNotWritten, bmp, writeError});
  if (!palError.empty()) problems.push_back({FileProblemKind::kPaletteUnreadable, pal, palError});
}

std::vector<uint8_t> TileSheetBytes(const State& s, int count) {
  return EncodeBmp(SheetPixels(s, count).data(), s.Colours);
}

bool SaveTileSheet(const State& s, int count, std::string* error) {
  return WriteFileSafely(MapFileName(s.TilesFileName, ".bmp"), TileSheetBytes(s, count), error);
}
