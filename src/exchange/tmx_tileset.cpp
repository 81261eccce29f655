/*
 * Reads the tilesets of a TMX map and turns their pictures into palette indices and cell-sized
 * tile pictures. The layout is first worked out from the size the tileset states, then again from
 * the decoded picture. The pictures are then joined into one, which sets each tileset's top row,
 * and that joined picture is turned into one index per pixel. DrawTile addresses the joined
 * picture and the indices by the same offset, so both must come from the same join. SheetPixelsOf
 * comes last and fills the document's tiles.
 */
#include "exchange/tmx_tileset.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include "model/numbers.h"
#include "model/screen_layout.h"
#include "exchange/tmx_rules.h"
#include "model/header_settings.h"
#include "model/sheet_layout.h"
#include "platform/picture_codecs.h"
#include "render/startup_palette.h"
#include "model/tile_store.h"

namespace tmx {

namespace {

// 64 x 2^20 = 67,108,864 pixels, for example a picture of 8192 x 8192.
constexpr int64_t kMaxTilesetPixels = 64LL << 20;
constexpr int kMaxTilesets = 64;

// Scales 0..255 to the palette's 0..63: 255 / 4.05 is 62.96, which comes to 63, and the cap keeps
// the result within six bits.
uint8_t SixBit(uint8_t c) { return static_cast<uint8_t>(std::min(63, Nearest(c / 4.05f))); }

// Cuts tile k out of the tileset onto its cell rectangle, as the reader
// would place it, and stores it as the tile's picture.
void StoreTile(Document& s, const Tileset& t, const MapHeader& h, const PngImage& joined,
               const std::vector<uint8_t>& indices, int k) {
  TilePicture& tile = s.Tiles[static_cast<size_t>(k)];
  // Cleared first because DrawTile leaves alone the pixels its tile does not cover; they stay
  // index 0.
  std::fill(tile.pixels.begin(), tile.pixels.end(), uint8_t{0});
  // Tile numbers start at 1 and local ids at 0: with a count of 40, tile 40 draws local 39 and
  // tile 41 stays blank.
  if (k - 1 < t.count) DrawTile(s, t, h, joined, indices, k - 1, Flips{}, false, tile);
}

// A paletted picture laid out as our tile sheets are (ours, or one edited in
// place) is the sheet as it stands, pixels outside the tiles included.
bool IsSheetAsStored(const Document& s, const Tileset& t, const MapHeader& h) {
  const TmxShape shape = TmxShapeFor(s);
  // With all of these equal, dx and dy in DrawTile would both be 0, so each tile already lies
  // pixel for pixel on its cell.
  return t.image.indexed && t.image.width == kSheetW && t.image.height == kSheetH &&
         t.firstGid == 1 && t.margin == 0 && t.spacing == 0 && t.tileWidth == s.CellW &&
         t.tileHeight == s.CellH && t.offsetX == shape.offsetX && t.offsetY == shape.offsetY &&
         h.tileWidth == shape.tileWidth && h.tileHeight == shape.tileHeight;
}

}  // namespace

namespace {

bool ReadOneTileset(const std::string& tmxFile, const XMLElement* e, Tileset& t, Failure& f) {
  if (!IntAttribute(e, "firstgid", 1, t.firstGid, f)) return false;
  // The top four bits of a tile id are flips, so the largest plain id is 0x0FFFFFFF.
  if (t.firstGid < 1 || t.firstGid > static_cast<int>(~kFlipBits))
    return f.Fail("a tileset's first tile id " + std::to_string(t.firstGid) + " is no tile id");
  // The picture's path is relative to the file that holds the tileset element: the TSX when there
  // is one, else the TMX.
  std::string owner = tmxFile;
  // Declared outside the if because e points into this document for the rest of the function.
  XMLDocument tsx;
  if (e->Attribute("source")) {
    owner = Beside(tmxFile, TextAttribute(e, "source"));
    if (!LoadXml(owner, tsx, f)) return false;
    e = tsx.FirstChildElement("tileset");
    if (!e) return f.Fail(owner + " holds no tileset");
  }
  t.name = TextAttribute(e, "name");
  // The step to nullptr makes this loop run once at most, for the first properties element.
  for (const XMLElement* p = e->FirstChildElement("properties"); p; p = nullptr)
    for (const XMLElement* q = p->FirstChildElement("property"); q; q = q->NextSiblingElement("property"))
      ++t.properties;
  for (const XMLElement* tile = e->FirstChildElement("tile"); tile; tile = tile->NextSiblingElement("tile")) {
    t.animated += tile->FirstChildElement("animation") != nullptr;
    if (const XMLElement* p = tile->FirstChildElement("properties"))
      for (const XMLElement* q = p->FirstChildElement("property"); q; q = q->NextSiblingElement("property"))
        ++t.properties;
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
  // These bounds also keep the int arithmetic of the layout below in range.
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
  // A tile of at least 1 pixel, with no negative spacing, keeps stepX and stepY above 0 for the
  // divisions below.
  if (t.tileWidth < 1 || t.tileHeight < 1 || t.tileWidth > kMaxCellSize || t.tileHeight > kMaxCellSize)
    return f.Fail("tiles of " + std::to_string(t.tileWidth) + " x " +
                  std::to_string(t.tileHeight) + " pixels do not fit a cell (10..200 pixels)");
  t.picture = Beside(owner, TextAttribute(image, "source"));
  int width = 0, height = 0;
  if (!IntAttribute(image, "width", 0, width, f) || !IntAttribute(image, "height", 0, height, f))
    return false;
  // The layout from the picture's size as the tileset states it; checked
  // against the picture itself once it is read.
  t.image.width = std::max(0, std::min(width, kFar));
  t.image.height = std::max(0, std::min(height, kFar));
  const int stepX = t.tileWidth + t.spacing, stepY = t.tileHeight + t.spacing;
  // The last column has no spacing after it, so one spacing is added back: width 98, margin 2,
  // spacing 1 and tiles of 18 give 95 / 19 = 5 columns, where 94 / 19 would give 4.
  t.columns = std::max(0, (t.image.width - 2 * t.margin + t.spacing) / stepX);
  const int rows = std::max(0, (t.image.height - 2 * t.margin + t.spacing) / stepY);
  t.count = t.columns * rows;
  return true;
}

}  // namespace

bool ReadTilesets(const std::string& tmxFile, const XMLElement* m, std::vector<Tileset>& sets,
                  Failure& f) {
  for (const XMLElement* e = m->FirstChildElement("tileset"); e; e = e->NextSiblingElement("tileset")) {
    if (sets.size() >= static_cast<size_t>(kMaxTilesets))
      return f.Fail("more than " + std::to_string(kMaxTilesets) + " tilesets are not supported");
    Tileset t;
    if (!ReadOneTileset(tmxFile, e, t, f)) return false;
    sets.push_back(std::move(t));
  }
  if (sets.empty()) return f.Fail("the map has no tileset");
  // A stable sort, so tilesets with the same first id keep their order in the file.
  std::stable_sort(sets.begin(), sets.end(),
                   [](const Tileset& a, const Tileset& b) { return a.firstGid < b.firstGid; });
  return true;
}

bool ReadTilesetPicture(Tileset& t, Failure& f) {
  std::string why;
  if (!ReadPng(t.picture, kMaxTilesetPixels, t.image, &why))
    return f.Fail("the tileset picture cannot be used: " + why);
  const int stepX = t.tileWidth + t.spacing, stepY = t.tileHeight + t.spacing;
  // Replaces the layout from the stated size, since the decoded size may differ. The column count
  // decides where a tile lies: local 9 is row 0, column 9 with 10 columns, but row 1, column 1
  // with 8.
  t.columns = std::max(0, (t.image.width - 2 * t.margin + t.spacing) / stepX);
  const int rows = std::max(0, (t.image.height - 2 * t.margin + t.spacing) / stepY);
  t.count = t.columns * rows;
  return true;
}

PngImage JoinPictures(std::vector<Tileset*>& sets) {
  if (sets.size() == 1) {
    // A single picture keeps its palette and indices, which PictureIndices and IsSheetAsStored
    // look for.
    sets[0]->top = 0;
    return sets[0]->image;
  }
  PngImage out;
  for (const Tileset* t : sets) {
    out.width = std::max(out.width, t->image.width);
    out.height += t->image.height;
  }
  // All zero is transparent, so the strip right of a narrower picture becomes background.
  out.pixels.assign(4 * static_cast<size_t>(out.width) * out.height, 0);
  int top = 0;
  for (Tileset* t : sets) {
    t->top = top;
    const PngImage& p = t->image;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const size_t i = static_cast<size_t>(y) * p.width + x;
        uint8_t* o = &out.pixels[4 * (static_cast<size_t>(top + y) * out.width + x)];
        if (p.indexed) {
          // The palettes of several pictures may differ, so indices are resolved to colours here;
          // a paletted pixel counts as opaque.
          for (int k = 0; k < 3; ++k) o[k] = p.palette[3 * size_t{p.pixels[i]} + static_cast<size_t>(k)];
          o[3] = 255;
        } else {
          for (int k = 0; k < 4; ++k) o[k] = p.pixels[4 * i + static_cast<size_t>(k)];
        }
      }
    top += p.height;
  }
  return out;
}

// The id 0xA0000005 gives horizontal and diagonal; the caller gets tile id 5 by masking off
// kFlipBits.
Flips FlipsOf(uint32_t gid) {
  return {(gid & 0x80000000u) != 0, (gid & 0x40000000u) != 0, (gid & 0x20000000u) != 0,
          (gid & 0x10000000u) != 0};
}

// Goes over the cell's pixels and looks up the tile pixel each one shows, so a turned tile leaves
// no holes. The cell's picture must already hold CellW x CellH pixels.
void DrawTile(const Document& s, const Tileset& t, const MapHeader& h, const PngImage& joined,
              const std::vector<uint8_t>& indices, int local, Flips flips, bool over,
              TilePicture& cell) {
  const TmxShape shape = TmxShapeFor(s);
  // Wide: the map's tile height and the offset come from the file.
  const int64_t dx = int64_t{shape.offsetX} - t.offsetX;
  // Tiles stand on the bottom edge of their map cell, so heights count as well as offsets. With no
  // offsets, a cell and both map tiles 48 high and a tileset tile 60 high, dy is 12: the cell
  // shows tile rows 12 to 59.
  const int64_t dy = (int64_t{shape.tileHeight} + shape.offsetY - s.CellH) -
                     (int64_t{h.tileHeight} + t.offsetY - t.tileHeight);
  // Local 13 in 5 columns is column 3, row 2. The max avoids a division by 0 when the picture
  // holds no whole tile.
  const int x0 = t.margin + local % std::max(1, t.columns) * (t.tileWidth + t.spacing);
  const int y0 = t.top + t.margin + local / std::max(1, t.columns) * (t.tileHeight + t.spacing);
  // On a hexagonal map the diagonal bit turns the tile by 60 degrees and the
  // fourth bit by 120, clockwise about its middle, after the mirrors.
  const int w = t.tileWidth, ht = t.tileHeight;
  const double turn = (flips.diagonal ? 60.0 : 0.0) + (flips.turn120 ? 120.0 : 0.0);
  const double cx = w / 2.0, cy = ht / 2.0;
  const double angle = turn * std::numbers::pi / 180.0;
  const double cosA = std::cos(angle), sinA = std::sin(angle);
  for (int v = 0; v < s.CellH; ++v)
    for (int u = 0; u < s.CellW; ++u) {
      int64_t ix = u + dx, iy = v + dy;
      if (ix < -2 * w || iy < -2 * ht || ix > 3 * w || iy > 3 * ht) continue;
      if (turn != 0) {
        // The pixel the turn brings here: turned back.
        const double px = static_cast<double>(ix) + 0.5 - cx, py = static_cast<double>(iy) + 0.5 - cy;
        // Works from pixel centres and rounds down with floor: a plain cast would bring -0.4 to 0
        // and pull an outside pixel into the tile.
        ix = static_cast<int64_t>(std::floor(cx + px * cosA + py * sinA));
        iy = static_cast<int64_t>(std::floor(cy - px * sinA + py * cosA));
      }
      if (ix < 0 || iy < 0 || ix >= w || iy >= ht) continue;
      // The lookup runs backwards, so the mirrors, applied first when drawing, are undone last.
      if (flips.horizontal) ix = w - 1 - ix;
      if (flips.vertical) iy = ht - 1 - iy;
      const size_t at = static_cast<size_t>(y0 + iy) * static_cast<size_t>(joined.width) +
                        static_cast<size_t>(x0 + ix);
      if (at >= indices.size()) continue;
      // Uses the same threshold as PictureIndices, so what is transparent there lets the lower
      // tile show here. Without over, such a pixel writes index 0.
      if (over && !joined.indexed && joined.pixels[4 * at + 3] < 128) continue;
      cell.pixels[static_cast<size_t>(v) * static_cast<size_t>(s.CellW) + static_cast<size_t>(u)] =
          indices[at];
    }
}

void PictureIndices(const PngImage& img, std::vector<uint8_t>& indices, uint8_t palette[256][3],
                    std::vector<std::string>& notes) {
  if (img.indexed) {
    indices = img.pixels;
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k) palette[i][k] = SixBit(img.palette[static_cast<size_t>(3 * i + k)]);
    return;
  }
  StartupColours(palette);
  std::vector<int> free;
  // Leaves 240 - 7 = 233 entries; 0..15 and 200..206 keep their startup colours.
  for (int i = 16; i < 256; ++i)
    if (i < 200 || i > 206) free.push_back(i);
  // Fewer shades until the colours fit the free entries.
  const size_t n = static_cast<size_t>(img.width) * img.height;
  std::map<uint32_t, int> entry;
  int drop = 2;
  // Starts at 6 bits a channel and ends by drop 6 at the latest, where 4 levels a channel make at
  // most 64 colours.
  for (;; ++drop) {
    entry.clear();
    // Stops at one colour too many, as this drop has then failed.
    for (size_t i = 0; i < n && entry.size() <= free.size(); ++i) {
      const uint8_t* p = &img.pixels[4 * i];
      if (p[3] < 128) continue;
      entry.emplace((p[0] >> drop) << 16 | (p[1] >> drop) << 8 | (p[2] >> drop), 0);
    }
    if (entry.size() <= free.size()) break;
  }
  if (drop > 2) notes.push_back("the tileset has more colours than a map palette: shades were merged");
  size_t next = 0;
  // The map is ordered by key, so the same colours always get the same entries.
  for (auto& [key, index] : entry) {
    index = free[next++];
    const int shift = drop - 2;   // back to 6 bits, in the middle of the merged shades
    // With drop 4 a channel of 200 becomes 12; shifted back it is 48, and half adds 2, giving 50
    // in the merged range 48..51.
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
    // The last count went through every opaque pixel with this same drop, so the key is always
    // found.
    indices[i] = static_cast<uint8_t>(entry[(p[0] >> drop) << 16 | (p[1] >> drop) << 8 | (p[2] >> drop)]);
  }
}

std::vector<uint8_t> SheetPixelsOf(Document& s, const Tileset& t, const MapHeader& h,
                                   const PngImage& joined, const std::vector<uint8_t>& indices,
                                   int made, const std::vector<TilePicture>& madeTiles) {
  BlankTilePictures(s, s.TileCount);
  // Made tiles need slots of their own, so the sheet is kept as it stands only when there are
  // none.
  if (madeTiles.empty() && IsSheetAsStored(s, t, h)) {
    // The tiles as a load of the sheet cuts them from their slots.
    const SheetGrid g = SheetGridOf(s.CellW, s.CellH);
    for (int k = 1; k <= std::min({s.TileCount, g.slots, kMaxTiles}); ++k) {
      TilePicture& tile = s.Tiles[static_cast<size_t>(k)];
      const int x = SlotX(g, s.CellW, k), y = SlotY(g, s.CellH, k);
      for (int v = 0; v < tile.h; ++v)
        std::copy_n(indices.begin() + static_cast<std::ptrdiff_t>((y + v) * kSheetW + x), tile.w,
                    tile.pixels.begin() + static_cast<std::ptrdiff_t>(v * tile.w));
    }
    // Returned whole, not redrawn from the tiles, so pixels outside the slots survive.
    return indices;
  }
  for (int k = 1; k <= std::min(s.TileCount, kMaxTiles); ++k) {
    // Wraps to a huge number when k is below made, hence the k >= made test. With made 41, tile 41
    // takes madeTiles[0] and tile 40 comes from the tileset.
    const size_t n = static_cast<size_t>(k - made);
    if (k >= made && n < madeTiles.size())
      s.Tiles[static_cast<size_t>(k)].pixels = madeTiles[n].pixels;
    else
      StoreTile(s, t, h, joined, indices, k);
  }
  return SheetPixels(s, s.TileCount);
}

}  // namespace tmx
