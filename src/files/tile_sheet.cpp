// The tile sheet: every tile image side by side on one 800 x 600 picture.
#include "files/tile_sheet.h"

#include "model/names.h"
#include "model/numbers.h"
#include "model/refused_files.h"
#include "model/screen.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "render/pages.h"
#include "platform/kit.h"
#include "platform/safe_files.h"
#include "model/saved_pictures.h"
#include "model/tile_store.h"

namespace {

struct SheetGrid {
  int columns = 0, rows = 0, slots = 0;
};

SheetGrid GridOf(const State& s) {
  SheetGrid g;
  g.columns = kScreenW / s.CellW;
  g.rows = kScreenH / s.CellH;
  g.slots = g.columns * g.rows;
  return g;
}

int SlotX(const State& s, const SheetGrid& g, int k) { return (k - 1) % g.columns * s.CellW; }
int SlotY(const State& s, const SheetGrid& g, int k) { return (k - 1) / g.columns * s.CellH; }

void CaptureTile(const State& s, int x, int y, int k) {
  SaveRectToXms(x, y, x + s.CellW - 1, y + s.CellH - 1, s.TileXms[static_cast<size_t>(k)]);
}

void CutSlots(const State& s, const SheetGrid& g) {
  int last = MinOf(g.slots, s.TileCount);
  for (int k = 1; k <= last; ++k) CaptureTile(s, SlotX(s, g, k), SlotY(s, g, k), k);
}

// Plain colour squares; the picture also gets the colour-3 outlines, drawn
// after each capture so the tiles themselves stay plain.
void GenerateSheet(const State& s, const SheetGrid& g) {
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
void BlankExtraTiles(const State& s, const SheetGrid& g) {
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
  FreeTileBlocks(s);
  AllocTileBlocks(s, s.TileCount);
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

void ProblemBox(const std::string& first, const std::string& file, const std::string& why,
                const std::string& last, std::vector<std::string>* problems) {
  if (problems) {
    problems->push_back(file + ": " + first + ": " + why);
    return;
  }
  // The last line stays empty: the button row covers its foot.
  ButtonBox({first, CurrentDirectory() + "/" + file, why, last, ""}, {"  OK  "});
}

}  // namespace

void LoadTileSheet(State& s, const std::string& name, std::vector<std::string>* problems) {
  if (s.TileCount == 0) s.TileCount = 2;
  s.TileCount = MinOf(s.TileCount, kMaxTiles);   // the store has 200 entries
  FreeTileBlocks(s);
  AllocTileBlocks(s, s.TileCount);
  SheetGrid g = GridOf(s);
  s.TileMax = MinOf(g.slots, kMaxTiles);

  ClipTo(kWholeScreen);
  // The sheet is drawn on the screen to be cut; the user's screen comes back.
  SaveWholeScreen(s.ScreenXms);

  std::string bmp = MapFileName(name, ".bmp");
  std::string pal = MapFileName(name, ".pal");
  std::string readError, writeError, palError;
  bool converted = false;
  if (FileExists(bmp)) {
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
  RememberSavedPictures(s);

  if (!readError.empty()) {
    ProblemBox("Tile sheet could not be read", bmp, readError, "Starting with plain tiles", problems);
  } else if (converted) {
    ProblemBox("Tile sheet converted to the palette", bmp, "Each colour became the nearest palette colour",
               "A save keeps the original beside it", problems);
  }
  if (!writeError.empty()) ProblemBox("Tile sheet not written", bmp, writeError, "", problems);
  if (!palError.empty()) {
    ProblemBox("Palette file could not be read", pal, palError, "Colours left unchanged", problems);
  }
}

void DrawTileSheet(const State& s, int count) {
  SheetGrid g = GridOf(s);
  ClipTo(kWholeScreen);
  ClearClipArea(0);
  for (int r = 0; r < g.rows; ++r) DrawLine(0, r * s.CellH, kScreenW, r * s.CellH, 3, -1);
  for (int c = 0; c < g.columns; ++c) DrawLine(c * s.CellW, 0, c * s.CellW, kScreenH, 3, -1);
  // Tiles beyond the slot count have no place on the sheet.
  int last = MinOf(count, g.slots);
  for (int k = 1; k <= last; ++k) {
    if (TileForCell(s, k) == 0) continue;
    RestoreRectFromXms(SlotX(s, g, k), SlotY(s, g, k), s.TileXms[static_cast<size_t>(k)]);
  }
}

std::vector<uint8_t> TileSheetBytes(State& s, int count) {
  ClipTo(kWholeScreen);
  SaveWholeScreen(s.ScreenXms);
  // The sheet is laid out unseen; the page is shown again as it was.
  HiddenPage page(s);

  DrawTileSheet(s, count);
  std::vector<uint8_t> bytes = DrawingPageBmp();
  RestoreWholeScreen(s.ScreenXms);
  return bytes;
}

bool SaveTileSheet(State& s, int count, std::string* error) {
  return WriteFileSafely(MapFileName(s.TilesFileName, ".bmp"), TileSheetBytes(s, count), error);
}
