#include "exchange/tmx_tileset.h"

#include <algorithm>
#include <map>

#include "model/numbers.h"
#include "model/screen_layout.h"
#include "exchange/tmx_rules.h"
#include "model/header_settings.h"
#include "model/sheet_layout.h"
#include "platform/kit.h"
#include "render/startup_palette.h"
#include "model/tile_store.h"

namespace tmx {

namespace {

constexpr int64_t kMaxTilesetPixels = 64LL << 20;

uint8_t SixBit(uint8_t c) { return static_cast<uint8_t>(std::min(63, Nearest(c / 4.05f))); }

// Cuts tile k out of the tileset onto its cell rectangle, as the reader
// would place it, and stores it as the tile's picture.
void StoreTile(State& s, const Tileset& t, const MapHeader& h, const std::vector<uint8_t>& indices,
               int k) {
  const TmxShape shape = TmxShapeFor(s);
  // Wide: the map's tile height and the offset come from the file.
  const int64_t dx = int64_t{shape.offsetX} - t.offsetX;
  const int64_t dy = (int64_t{shape.tileHeight} + shape.offsetY - s.CellH) -
                     (int64_t{h.tileHeight} + t.offsetY - t.tileHeight);
  TilePicture& tile = s.Tiles[static_cast<size_t>(k)];
  const int index = k - 1;
  const bool inSet = index < t.count;
  const int x0 = t.margin + (inSet ? index % t.columns : 0) * (t.tileWidth + t.spacing);
  const int y0 = t.margin + (inSet ? index / t.columns : 0) * (t.tileHeight + t.spacing);
  for (int v = 0; v < s.CellH; ++v)
    for (int u = 0; u < s.CellW; ++u) {
      const int64_t ix = u + dx, iy = v + dy;
      int colour = 0;
      if (inSet && ix >= 0 && iy >= 0 && ix < t.tileWidth && iy < t.tileHeight)
        colour = indices[static_cast<size_t>(y0 + iy) * static_cast<size_t>(t.image.width) +
                         static_cast<size_t>(x0 + ix)];
      tile.pixels[static_cast<size_t>(v) * static_cast<size_t>(s.CellW) + static_cast<size_t>(u)] =
          static_cast<uint8_t>(colour);
    }
}

// A paletted picture laid out as our tile sheets are (ours, or one edited in
// place) is the sheet as it stands, pixels outside the tiles included.
bool IsSheetAsStored(const State& s, const Tileset& t, const MapHeader& h) {
  const TmxShape shape = TmxShapeFor(s);
  return t.image.indexed && t.image.width == kScreenW && t.image.height == kScreenH &&
         t.firstGid == 1 && t.margin == 0 && t.spacing == 0 && t.tileWidth == s.CellW &&
         t.tileHeight == s.CellH && t.offsetX == shape.offsetX && t.offsetY == shape.offsetY &&
         h.tileWidth == shape.tileWidth && h.tileHeight == shape.tileHeight;
}

}  // namespace

bool ReadTileset(const std::string& tmxFile, const XMLElement* m, XMLDocument& tsx, Tileset& t,
                 Failure& f) {
  int n = 0;
  for (const XMLElement* e = m->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset"))
    ++n;
  if (n != 1)
    return f.Fail(std::to_string(n) + " tilesets: only maps with exactly one tileset are supported");
  const XMLElement* e = m->FirstChildElement("tileset");
  if (!IntAttribute(e, "firstgid", 1, t.firstGid, f)) return false;
  std::string owner = tmxFile;
  if (e->Attribute("source")) {
    owner = Beside(tmxFile, TextAttribute(e, "source"));
    if (!LoadXml(owner, tsx, f)) return false;
    e = tsx.FirstChildElement("tileset");
    if (!e) return f.Fail(owner + " holds no tileset");
  }
  if (!IntAttribute(e, "tilewidth", 0, t.tileWidth, f) ||
      !IntAttribute(e, "tileheight", 0, t.tileHeight, f) ||
      !IntAttribute(e, "margin", 0, t.margin, f) || !IntAttribute(e, "spacing", 0, t.spacing, f))
    return false;
  if (const XMLElement* o = e->FirstChildElement("tileoffset")) {
    if (!IntAttribute(o, "x", 0, t.offsetX, f) || !IntAttribute(o, "y", 0, t.offsetY, f))
      return false;
  }
  // A picture is at most 100,000 pixels across: more is no layout of one.
  constexpr int kFar = 100000;
  if (t.margin < 0 || t.spacing < 0 || t.margin > kFar || t.spacing > kFar)
    return f.Fail("a tileset margin of " + std::to_string(t.margin) + " and spacing of " +
                  std::to_string(t.spacing) + " pixels are not supported: 0.." +
                  std::to_string(kFar) + " only");
  if (t.offsetX < -kFar || t.offsetX > kFar || t.offsetY < -kFar || t.offsetY > kFar)
    return f.Fail("a tile offset of " + std::to_string(t.offsetX) + ", " +
                  std::to_string(t.offsetY) + " pixels is not supported");
  const XMLElement* image = e->FirstChildElement("image");
  if (!image || image->NextSiblingElement("image"))
    return f.Fail("the tileset is not one picture: tilesets of separate pictures are not supported");
  if (t.tileWidth < 1 || t.tileHeight < 1 || t.tileWidth > kMaxCellSize || t.tileHeight > kMaxCellSize)
    return f.Fail("tiles of " + std::to_string(t.tileWidth) + " x " +
                  std::to_string(t.tileHeight) + " pixels do not fit a cell (10..200 pixels)");
  t.picture = Beside(owner, TextAttribute(image, "source"));
  std::string why;
  if (!ReadPng(t.picture, kMaxTilesetPixels, t.image, &why))
    return f.Fail("the tileset picture cannot be used: " + why);
  const int stepX = t.tileWidth + t.spacing, stepY = t.tileHeight + t.spacing;
  t.columns = std::max(0, (t.image.width - 2 * t.margin + t.spacing) / stepX);
  const int rows = std::max(0, (t.image.height - 2 * t.margin + t.spacing) / stepY);
  t.count = t.columns * rows;
  return true;
}

void PictureIndices(const PngImage& img, std::vector<uint8_t>& indices, uint8_t palette[256][3],
                    std::vector<std::string>& notes) {
  if (img.indexed) {
    indices = img.pixels;
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) palette[i][k] = SixBit(img.palette[static_cast<size_t>(3 * i + k)]);
    return;
  }
  SetStartupPalette();
  KitPalette(palette);
  std::vector<int> free;
  for (int i = 16; i < 256; ++i)
    if (i < 200 || i > 206) free.push_back(i);
  // Fewer shades until the colours fit the free entries.
  const size_t n = static_cast<size_t>(img.width) * img.height;
  std::map<uint32_t, int> entry;
  int drop = 2;
  for (;; ++drop) {
    entry.clear();
    for (size_t i = 0; i < n && entry.size() <= free.size(); ++i) {
      const uint8_t* p = &img.pixels[4 * i];
      if (p[3] < 128) continue;
      entry.emplace((p[0] >> drop) << 16 | (p[1] >> drop) << 8 | (p[2] >> drop), 0);
    }
    if (entry.size() <= free.size()) break;
  }
  if (drop > 2) notes.push_back("the tileset has more colours than a map palette: shades were merged");
  size_t next = 0;
  for (auto& [key, index] : entry) {
    index = free[next++];
    const int shift = drop - 2;   // back to 6 bits, in the middle of the merged shades
    const int half = shift > 0 ? 1 << (shift - 1) : 0;
    const int rgb[3] = {static_cast<int>(key >> 16), static_cast<int>((key >> 8) & 0xFF),
                        static_cast<int>(key & 0xFF)};
    for (int k = 0; k < 3; ++k)
      palette[index][k] = static_cast<uint8_t>(std::min(63, (rgb[k] << shift) + half));
  }
  indices.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &img.pixels[4 * i];
    if (p[3] < 128) continue;   // transparent: the map's background
    indices[i] = static_cast<uint8_t>(entry[(p[0] >> drop) << 16 | (p[1] >> drop) << 8 | (p[2] >> drop)]);
  }
}

std::vector<uint8_t> SheetFile(State& s, const Tileset& t, const MapHeader& h,
                               const std::vector<uint8_t>& indices, const uint8_t palette[256][3]) {
  if (IsSheetAsStored(s, t, h)) return EncodeBmp(indices.data(), palette);
  BlankTilePictures(s, s.TileCount);
  for (int k = 1; k <= std::min(s.TileCount, kMaxTiles); ++k) StoreTile(s, t, h, indices, k);
  std::vector<uint8_t> bytes = EncodeBmp(SheetPixels(s, s.TileCount).data(), palette);
  ClearTilePictures(s);
  return bytes;
}

}  // namespace tmx
