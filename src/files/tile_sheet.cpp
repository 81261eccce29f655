// The tile sheet: every tile image side by side on one 800 x 600 picture.
#include "files/tile_sheet.h"

#include <algorithm>
#include <cstring>

#include "model/names.h"
#include "model/numbers.h"
#include "model/refused_files.h"
#include "platform/dos_helpers.h"
#include "platform/picture_codecs.h"
#include "platform/safe_files.h"
#include "model/unsaved.h"
#include "model/sheet_layout.h"
#include "model/tile_store.h"

namespace {

// The sheet being read: its pixels, laid out as on the screen, and the
// colours the map will have.
struct Sheet {
  std::vector<uint8_t> pixels;        // kSheetW x kSheetH
  uint8_t colours[256][3] = {};
  uint8_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * kSheetW + static_cast<size_t>(x)]; }
  // The rectangle with corners (x1, y1), (x2, y2), cut to the sheet.
  void Fill(int x1, int y1, int x2, int y2, int colour) {
    for (int y = MaxOf(y1, 0); y <= MinOf(y2, kSheetH - 1); ++y)
      for (int x = MaxOf(x1, 0); x <= MinOf(x2, kSheetW - 1); ++x) At(x, y) = static_cast<uint8_t>(colour & 0xFF);
  }
};

SheetGrid GridOf(const State& s) { return SheetGridOf(s.CellW, s.CellH); }

int SlotX(const State& s, const SheetGrid& g, int k) { return SlotX(g, s.CellW, k); }
int SlotY(const State& s, const SheetGrid& g, int k) { return SlotY(g, s.CellH, k); }

// Tile k's picture is the cell-sized rectangle of the sheet at (x, y).
void CaptureTile(State& s, Sheet& sheet, int x, int y, int k) {
  TilePicture& t = s.Tiles[static_cast<size_t>(k)];
  t.w = s.CellW;
  t.h = s.CellH;
  t.pixels.resize(static_cast<size_t>(t.w) * static_cast<size_t>(t.h));
  for (int v = 0; v < t.h; ++v)
    std::memcpy(&t.pixels[static_cast<size_t>(v) * static_cast<size_t>(t.w)], &sheet.At(x, y + v),
                static_cast<size_t>(t.w));
}

void CutSlots(State& s, Sheet& sheet, const SheetGrid& g) {
  int last = MinOf(g.slots, s.TileCount);
  for (int k = 1; k <= last; ++k) CaptureTile(s, sheet, SlotX(s, g, k), SlotY(s, g, k), k);
}

// Plain colour squares; the picture also gets the colour-3 outlines, drawn
// after each capture so the tiles themselves stay plain.
void GenerateSheet(State& s, Sheet& sheet, const SheetGrid& g) {
  std::fill(sheet.pixels.begin(), sheet.pixels.end(), 0);
  for (int k = 1; k <= g.slots; ++k) {
    int x = SlotX(s, g, k), y = SlotY(s, g, k);
    sheet.Fill(x, y, x + s.CellW - 1, y + s.CellH - 1, k);
    if (k <= s.TileCount) CaptureTile(s, sheet, x, y, k);
    // The outline runs one pixel beyond the slot, over its neighbours' edges.
    sheet.Fill(x, y, x + s.CellW, y, 3);
    sheet.Fill(x, y + s.CellH, x + s.CellW, y + s.CellH, 3);
    sheet.Fill(x, y, x, y + s.CellH, 3);
    sheet.Fill(x + s.CellW, y, x + s.CellW, y + s.CellH, 3);
  }
}

// A slot as an empty slot of a saved sheet shows it: colour 0, with the
// colour-3 grid line along its top row and left column.
bool PlainSlot(const State& s, Sheet& sheet, const SheetGrid& g, int k) {
  const int x0 = SlotX(s, g, k), y0 = SlotY(s, g, k);
  for (int y = y0; y < y0 + s.CellH; ++y)
    for (int x = x0; x < x0 + s.CellW; ++x) {
      const int c = sheet.At(x, y);
      if (c != 0 && !(c == 3 && (x == x0 || y == y0))) return false;
    }
  return true;
}

// After a refused or missing map file the blank map's two tiles would make
// the next save drop every other picture of the sheet (one made in a paint
// program, say): the tiles run to the last slot that holds one.
void TakeEveryHeldTile(State& s, Sheet& sheet, const SheetGrid& g) {
  int last = s.TileMax;
  while (last > s.TileCount && PlainSlot(s, sheet, g, last)) --last;
  if (last <= s.TileCount) return;
  s.TileCount = last;
  ClearTilePictures(s);
  BlankTilePictures(s, s.TileCount);
}

// The map's palette file over the colours so far; why not, when it was refused.
std::string LoadMapPalette(State& s, Sheet& sheet, const std::string& pal) {
  std::string why;
  if (FileExists(pal) && !ReadPaletteText(pal, sheet.colours, &why)) {
    NoteRefusedFile(s, pal);
    if (why.empty()) why = "unreadable palette";
  }
  return why;
}

}  // namespace

void LoadTileSheet(State& s, const std::string& name, FileProblems& problems,
                   const uint8_t* backdrop) {
  if (s.TileCount == 0) s.TileCount = 2;
  s.TileCount = MinOf(s.TileCount, kMaxTiles);   // the store has 200 entries
  // Tiles the sheet has no slot for keep these colour-0 pictures: every
  // reader draws tiles 1..TileCount.
  ClearTilePictures(s);
  BlankTilePictures(s, s.TileCount);
  SheetGrid g = GridOf(s);
  s.TileMax = MinOf(g.slots, kMaxTiles);

  Sheet sheet;
  if (backdrop) sheet.pixels.assign(backdrop, backdrop + kSheetW * kSheetH);
  else sheet.pixels.assign(static_cast<size_t>(kSheetW) * kSheetH, 0);
  std::memcpy(sheet.colours, s.Colours, sizeof sheet.colours);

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
      palError = LoadMapPalette(s, sheet, pal);
      drawn = DecodeTrueColourImage(picture, sheet.pixels.data(), sheet.colours, &readError);
    } else if (drawn) {
      drawn = DecodeImageBytes(picture, sheet.pixels.data(), sheet.colours, &readError);
      // A 1- or 4-bit sheet keeps its indices, but a save writes them as an
      // 8-bit sheet of the map's palette: the original is kept then.
      if (drawn && PictureBits(picture) < 8) NoteRefusedFile(s, bmp);
    }
    if (drawn) {
      // A blank map stands in for the map file: its two tiles are not the sheet's.
      const std::string bin = MapFileName(name, ".bin");
      if (WasRefused(s, bin) || !FileExists(bin)) TakeEveryHeldTile(s, sheet, g);
      CutSlots(s, sheet, g);
      // The true-colour original is kept when a save replaces it.
      if (converted) NoteRefusedFile(s, bmp);
    } else {
      // The damaged sheet stays on disk untouched until the user saves, who
      // gets it kept under a backup name.
      NoteRefusedFile(s, bmp);
      GenerateSheet(s, sheet, g);
      if (readError.empty()) readError = "unreadable picture";
    }
  } else {
    GenerateSheet(s, sheet, g);
    if (!WriteFileSafely(bmp, EncodeBmp(sheet.pixels.data(), sheet.colours), &writeError) &&
        writeError.empty())
      writeError = "write failed";
  }

  // Over the colours an indexed sheet brought; a true-colour sheet had it read first.
  if (!converted) palError = LoadMapPalette(s, sheet, pal);

  std::memcpy(s.Colours, sheet.colours, sizeof s.Colours);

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
