/*
 * Builds the text of a hexagonal TMX map from a Document and stages it together with its tileset
 * picture. TmxText runs one XMLPrinter through the map in a fixed order: attributes, properties,
 * tileset, terrain layer, then one object group per entry of kSideLayers. StageTmx passes that
 * text to TiledFiles, writes the picture through PngWriter and adds the scratch files to the
 * caller's list once all of them are complete. What the layers cannot express travels in custom
 * properties, which ImportTmx reads back, so changes to either side must keep the two in step.
 */
#include "exchange/tmx_export.h"

#include <tinyxml2.h>

#include <cstdio>

#include "model/header_settings.h"
#include "model/names.h"
#include "exchange/map_picture.h"
#include "exchange/png_file.h"
#include "exchange/tmx_rules.h"
#include "exchange/tmj_writing.h"
#include "model/map_format.h"
#include "model/sheet_layout.h"
#include "platform/picture_codecs.h"
#include "platform/path_names.h"
#include "platform/safe_files.h"

namespace {

using tinyxml2::XMLPrinter;

// Gives a palette entry as #rrggbb: 255, 128, 0 becomes #ff8000. Those seven characters and the
// terminator just fill the buffer. The entry must lie in 0..255, as it is not checked here.
std::string Colour(const Document& s, int entry) {
  uint8_t c[256][3];
  PictureColours(s, c);
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[entry][0], c[entry][1], c[entry][2]);
  return text;
}

// What follows the last separator, or the whole path when there is none. The map refers to its
// picture by this bare name, so the two can be moved together.
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of(kFolderSeparators);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void IntProperty(XMLPrinter& p, const char* name, int value) {
  p.OpenElement("property");
  p.PushAttribute("name", name);
  p.PushAttribute("type", "int");
  p.PushAttribute("value", value);
  p.CloseElement();
}

// Has no type attribute, which Tiled takes to mean a string.
void TextProperty(XMLPrinter& p, const char* name, const std::string& value) {
  p.OpenElement("property");
  p.PushAttribute("name", name);
  p.PushAttribute("value", value.c_str());
  p.CloseElement();
}

// The block bytes and the header words as the map file stores them.
std::string HeaderText(const MapFileExtras& e) {
  // The import ignores this property unless it holds exactly 25 numbers, and finds header word k
  // at position 4 + k. Words count from 1, so header[0] is left out. The space after a block byte
  // needs no exception for the last one, since header words follow it.
  std::string t;
  for (uint8_t b : e.block) t += std::to_string(b) + " ";
  for (int k = 1; k <= kMapHeaderWords; ++k)
    t += std::to_string(e.header[static_cast<size_t>(k)]) + (k < kMapHeaderWords ? " " : "");
  return t;
}

// Cells whose words the tile layer and the polylines do not bring back, as
// "column row word shown raw" groups (word 0 terrain, 1 roads, 2 rivers).
std::string CellsText(const Document& s) {
  // The sides as the polylines will show them, to be compared with the stored words.
  const MapLayer roads = DrawnSides(s, s.MapRoads);
  const MapLayer rivers = DrawnSides(s, s.MapRivers);
  std::string t;
  auto add = [&](int c, int r, int word, int shown, int raw) {
    // A word that survives by itself needs no entry. A road word stored as 9 but shown as 1 at
    // column 3, row 2 gives "3 2 1 1 9". The shown value is kept so that the import can tell
    // whether the cell was edited since: it puts 9 back only if the cell still reads 1.
    if (shown == raw) return;
    if (!t.empty()) t += ";";
    t += std::to_string(c) + " " + std::to_string(r) + " " + std::to_string(word) + " " +
         std::to_string(shown) + " " + std::to_string(raw);
  };
  for (int r = 0; r < s.MapCellsY; ++r)
    for (int c = 0; c < s.MapCellsX; ++c) {
      // Has to be the same call that TerrainLayer writes, or the import would compare against the
      // wrong shown value.
      add(c, r, 0, TmxTileFor(s, s.MapTerrain.At(c, r)), s.MapTerrain.At(c, r));
      add(c, r, 1, roads.At(c, r), s.MapRoads.At(c, r));
      add(c, r, 2, rivers.At(c, r), s.MapRivers.At(c, r));
    }
  return t;
}

std::string TailText(const MapFileExtras& e) {
  std::string t;
  for (uint8_t b : e.tail) t += (t.empty() ? "" : " ") + std::to_string(b);
  return t;
}

// Without extras only the settings are written. With them the header text is written too, while
// cells and tail are left out when empty.
void MapProperties(XMLPrinter& p, const Document& s, const MapFileExtras* extras) {
  p.OpenElement("properties");
  for (const HeaderSetting& f : kHeaderSettings)
    if (f.tmxProperty) IntProperty(p, f.name, HeaderValue(s, f));
  if (extras) {
    TextProperty(p, kHeaderProperty, HeaderText(*extras));
    const std::string cells = CellsText(s);
    if (!cells.empty()) TextProperty(p, kCellsProperty, cells);
    const std::string tail = TailText(*extras);
    if (!tail.empty()) TextProperty(p, kTailProperty, tail);
  }
  p.CloseElement();
}

void Tileset(XMLPrinter& p, const Document& s, const TmxShape& shape, const std::string& picture,
             const std::string& name) {
  p.OpenElement("tileset");
  // Starting at 1 makes a tile's id in the layer equal to its terrain number, with 0 left for an
  // empty cell. The shown values in CellsText rely on this.
  p.PushAttribute("firstgid", 1);
  p.PushAttribute("name", name.c_str());
  p.PushAttribute("tilewidth", s.CellW);
  p.PushAttribute("tileheight", s.CellH);
  // Counts the slots of the whole sheet, not the tiles in use, because the picture has the full
  // sheet's size.
  p.PushAttribute("tilecount", SheetSlots(s));
  p.PushAttribute("columns", kSheetW / s.CellW);
  p.OpenElement("tileoffset");
  p.PushAttribute("x", shape.offsetX);
  p.PushAttribute("y", shape.offsetY);
  p.CloseElement();
  p.OpenElement("image");
  p.PushAttribute("source", picture.c_str());
  p.PushAttribute("width", kSheetW);
  p.PushAttribute("height", kSheetH);
  p.CloseElement();
  p.CloseElement();
}

void TerrainLayer(XMLPrinter& p, const Document& s) {
  p.OpenElement("layer");
  p.PushAttribute("id", 1);
  p.PushAttribute("name", "Terrain");
  p.PushAttribute("width", s.MapCellsX);
  p.PushAttribute("height", s.MapCellsY);
  p.OpenElement("data");
  p.PushAttribute("encoding", "csv");
  std::string csv = "\n";
  for (int r = 0; r < s.MapCellsY; ++r) {
    for (int c = 0; c < s.MapCellsX; ++c) {
      csv += std::to_string(TmxTileFor(s, s.MapTerrain.At(c, r)));
      // A comma follows each cell but the very last, also at a row's end: two rows of two give
      // "1,2," and then "3,4".
      if (c + 1 < s.MapCellsX || r + 1 < s.MapCellsY) csv += ",";
    }
    csv += "\n";
  }
  p.PushText(csv.c_str());
  p.CloseElement();
  p.CloseElement();
}

// Writes one object per set side. The objectId is shared by reference across the layers, so ids
// stay unique in the whole map.
void SideLayerObjects(XMLPrinter& p, const Document& s, const TmxShape& shape, const SideLayer& l,
                      int layerId, int& objectId) {
  p.OpenElement("objectgroup");
  p.PushAttribute("id", layerId);
  p.PushAttribute("name", l.name);
  p.PushAttribute("color", Colour(s, l.colourEntry).c_str());
  ForEachSetSide(SideValues(s, l), l.base, [&](int c, int r, int side) {
    const Segment e = SideSegment(s, l, c, r, side);
    p.OpenElement("object");
    p.PushAttribute("id", objectId++);
    p.PushAttribute("x", e.a.x + shape.shiftX);
    p.PushAttribute("y", e.a.y + shape.shiftY);
    p.OpenElement("polyline");
    // Points are relative to the object's own position, which is end a: from 10,20 to 30,28 they
    // read "0,0 20,8". The shift therefore belongs in x and y alone.
    const std::string points =
        "0,0 " + std::to_string(e.b.x - e.a.x) + "," + std::to_string(e.b.y - e.a.y);
    p.PushAttribute("points", points.c_str());
    p.CloseElement();
    p.CloseElement();
  });
  p.CloseElement();
}

// Must walk the same sides as SideLayerObjects, since nextobjectid is derived from it: three sides
// take ids 1 to 3 and leave 4 as the next.
int CountObjects(const Document& s) {
  int n = 0;
  for (const SideLayer& l : kSideLayers)
    ForEachSetSide(SideValues(s, l), l.base, [&](int, int, int) { ++n; });
  return n;
}

// The stored sheet as it is, pixel for pixel, so that an import gives the
// same file back; without one, or for a true-colour one (whose pixels are no
// palette entries), the sheet of the tiles as they stand.
std::vector<uint8_t> TilesetPixels(const Document& s, const std::string& storedSheet) {
  std::vector<uint8_t> picture;
  if (storedSheet.empty() ||
      ReadFileCapped(storedSheet, kMaxPictureBytes, picture, nullptr) != ReadFault::kNone ||
      PictureBits(picture) >= 24)
    return SheetPixels(s, s.TileCount);
  std::vector<uint8_t> pixels(static_cast<size_t>(kSheetW) * kSheetH, 0);
  uint8_t table[256][3] = {};   // the picture's own colours, not the map's
  // A picture that cannot be decoded falls back to the tiles in memory as well, so a bad stored
  // sheet does not stop the export.
  if (!DecodeImageBytes(picture, pixels.data(), table)) return SheetPixels(s, s.TileCount);
  return pixels;
}

// Written out in full but not yet in place: it goes in place with the map.
bool CompleteTileset(const Document& s, PngWriter& png, const std::string& file,
                     const std::string& storedSheet, std::string* error) {
  uint8_t colours[256][3];
  PictureColours(s, colours);
  const std::vector<uint8_t> pixels = TilesetPixels(s, storedSheet);
  // The steps depend on this order, and the first to fail ends the chain with its reason in error.
  return png.Begin(file, kSheetW, kSheetH, colours, error) &&
         png.WriteRows(pixels.data(), kSheetH, error) && png.Complete(error);
}

// Returns false in all cases so that callers can return it directly; error may be null.
bool CannotWrite(const std::string& file, const std::string& why, std::string* error) {
  if (error) *error = "Cannot write " + file + ": " + why;
  return false;
}

}  // namespace

std::string TmxText(const Document& s, const MapFileExtras* extras,
                    const std::string& tilesetPicture, const std::string& name) {
  const TmxShape shape = TmxShapeFor(s);
  XMLPrinter p;
  p.PushHeader(false, true);
  p.OpenElement("map");
  p.PushAttribute("version", "1.8");
  p.PushAttribute("orientation", "hexagonal");
  p.PushAttribute("renderorder", "right-down");
  p.PushAttribute("width", s.MapCellsX);
  p.PushAttribute("height", s.MapCellsY);
  p.PushAttribute("tilewidth", shape.tileWidth);
  p.PushAttribute("tileheight", shape.tileHeight);
  p.PushAttribute("infinite", 0);
  p.PushAttribute("hexsidelength", shape.hexSideLength);
  p.PushAttribute("staggeraxis", shape.staggerX ? "x" : "y");
  // Odd lines are the shifted ones, counting from 0, which the import relies on when it picks the
  // map's first line.
  p.PushAttribute("staggerindex", "odd");
  p.PushAttribute("backgroundcolor", Colour(s, 0).c_str());
  // Must stay above the layer ids given below: 1 for the terrain and 2 onwards for kSideLayers.
  // More than four side layers would need a larger number.
  p.PushAttribute("nextlayerid", 6);
  p.PushAttribute("nextobjectid", CountObjects(s) + 1);
  MapProperties(p, s, extras);
  Tileset(p, s, shape, tilesetPicture, name);
  TerrainLayer(p, s);
  int objectId = 1, layerId = 2;
  for (const SideLayer& l : kSideLayers) SideLayerObjects(p, s, shape, l, layerId++, objectId);
  p.CloseElement();
  return p.CStr();
}

bool StageTmx(const Document& s, const MapFileExtras* extras, const std::string& storedSheet,
              const std::string& tmxFile, std::vector<StagedFile>& staged, std::string* error,
              std::string* note, bool ownTileset) {
  const std::string tileset = TilesetFileFor(tmxFile);
  if (note) *note = TmxShapeFor(s).note;
  std::string name = BaseName(tmxFile);
  // Cuts a dot and three letters, so "island.tmx" names the tileset "island". A name of four
  // characters or fewer is kept whole.
  if (name.size() > 4) name.resize(name.size() - 4);
  const std::vector<TiledFile> files =
      TiledFiles(TmxText(s, extras, BaseName(tileset), name), tmxFile, ownTileset);

  std::string why;
  // Checked before any scratch file is written, so a refusal here leaves nothing to clean up.
  for (const TiledFile& f : files)
    if (!CheckReplaceable(f.name, &why)) return CannotWrite(f.name, why, error);
  PngWriter tiles;
  StagedFile tilesStaged;
  if (!CompleteTileset(s, tiles, tileset, storedSheet, error) ||
      !tiles.Stage(tilesStaged, error))
    return false;
  // Collected apart from staged, so that a failure leaves the caller's list untouched and the loop
  // below knows which scratch files to remove.
  std::vector<StagedFile> ours = {tilesStaged};
  for (const TiledFile& f : files) {
    StagedFile one;
    if (!StageFile(f.name, std::vector<uint8_t>(f.text.begin(), f.text.end()), one, &why)) {
      for (const StagedFile& done : ours) RemoveFile(done.scratch);
      return CannotWrite(f.name, why, error);
    }
    ours.push_back(one);
  }
  // Appended, as the caller may already have other files waiting for the same save.
  staged.insert(staged.end(), ours.begin(), ours.end());
  return true;
}
