// The map data file: a 7-byte block header, 20 header words, 3 words a cell.
#include "files/map_data.h"

#include <cstdint>

#include "base/numbers.h"
#include "dialogs/button_box.h"
#include "dialogs/dos_helpers.h"
#include "dialogs/notice_box.h"
#include "files/file_io.h"
#include "files/tile_sheet.h"
#include "geometry/hex_geometry.h"
#include "tiles/saved_pictures.h"

namespace {

constexpr size_t kBlockHeader = 7;
constexpr int kHeaderWords = 20;
constexpr size_t kMaxFileBytes = 65537;   // the 16-bit length field's limit
constexpr int64_t kMaxCells = 10915;
constexpr int kMaxCellSize = 200;

const char* const kTooLarge = "Map Data File too Large";
const char* const kDamaged = "Map Data File damaged";

std::string PathLine(const std::string& file) { return CurrentDirectory() + "/" + file; }

void BlankMapBox(const std::string& first, const std::string& file) {
  ButtonBox({first, PathLine(file), "Starting with blank Map", ""}, {"  OK  "});
}

void NotSavedBox(const std::string& file, const std::string& why) {
  ButtonBox({"Map not saved", file + " was not written:", why, ""}, {"  OK  "});
}

int16_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  // A half word at the very end reads its missing byte as 0.
  unsigned lo = offset < bytes.size() ? bytes[offset] : 0;
  unsigned hi = offset + 1 < bytes.size() ? bytes[offset + 1] : 0;
  return static_cast<int16_t>(lo | (hi << 8));
}

int OrDefault(int value, int fallback) { return value == 0 ? fallback : value; }

}  // namespace

MapHeader HeaderFromWords(const std::vector<int16_t>& w) {
  MapHeader h;
  h.cellsX = OrDefault(w[1], 20);
  h.cellsY = OrDefault(w[2], 20);
  h.cellW = OrDefault(w[3], 50);
  h.cellH = OrDefault(w[4], 50);
  for (size_t i = 1; i <= 5; ++i) h.coordParams[i] = w[4 + i];
  if (h.coordParams[1] == 0) h.coordParams[1] = 100;
  if (h.coordParams[5] == 0) h.coordParams[5] = 100;
  h.showNumbers = w[10];
  h.showDots = w[11];
  h.showHexsides = w[12];
  h.aHex = w[13];
  h.tileCount = OrDefault(w[14], 9);
  h.grain = w[15];
  return h;
}

std::vector<uint8_t> EncodeMapData(State& s) {
  int64_t cells = static_cast<int64_t>(s.MapCellsX) * s.MapCellsY;
  std::vector<int16_t>& w = s.MapDataBuffer;
  w.assign(static_cast<size_t>(kHeaderWords + 1 + 3 * cells), 0);
  w[1] = Wrap16(s.MapCellsX);
  w[2] = Wrap16(s.MapCellsY);
  w[3] = Wrap16(s.CellW);
  w[4] = Wrap16(s.CellH);
  for (size_t i = 1; i <= 5; ++i) w[4 + i] = s.CoordParams[i];
  w[10] = Wrap16(s.ShowNumbers);
  w[11] = Wrap16(s.ShowDots);
  w[12] = Wrap16(s.ShowHexsides);
  w[13] = Wrap16(s.aHex);
  w[14] = Wrap16(s.TileCount);
  w[15] = Wrap16(s.MapGrain);
  size_t k = kHeaderWords + 1;
  for (int y = 0; y < s.MapCellsY; ++y) {
    for (int x = 0; x < s.MapCellsX; ++x) {
      w[k++] = s.MapTerrain.At(x, y);
      w[k++] = s.MapRoads.At(x, y);
      w[k++] = s.MapRivers.At(x, y);
    }
  }

  int64_t length = 6 * cells + 40;
  std::vector<uint8_t> bytes;
  bytes.reserve(kBlockHeader + static_cast<size_t>(length));
  bytes.push_back(0xFD);
  bytes.insert(bytes.end(), 4, 0);   // where the image lay in memory: meaningless here
  bytes.push_back(static_cast<uint8_t>(length & 0xFF));
  bytes.push_back(static_cast<uint8_t>((length >> 8) & 0xFF));
  for (size_t i = 1; i < w.size(); ++i) {
    uint16_t v = static_cast<uint16_t>(w[i]);
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

std::string DecodeMapData(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words) {
  words.clear();
  if (bytes.size() > kMaxFileBytes) return kTooLarge;
  if (bytes.size() < kBlockHeader + 2 * kHeaderWords) return kDamaged;
  size_t length = bytes[5] | (static_cast<size_t>(bytes[6]) << 8);
  if (length != bytes.size() - kBlockHeader) return kDamaged;

  size_t count = static_cast<size_t>(Nearest(static_cast<float>(length) / 2.0f));
  std::vector<int16_t> w(count + 1, 0);
  for (size_t k = 1; k <= count; ++k) w[k] = WordAt(bytes, kBlockHeader + 2 * (k - 1));

  MapHeader h = HeaderFromWords(w);
  if (h.cellsX < 1 || h.cellsY < 1 || h.cellW < 1 || h.cellH < 1 || h.tileCount < 1) return kDamaged;
  if (h.cellW > kMaxCellSize || h.cellH > kMaxCellSize || h.tileCount > kMaxTiles) return kDamaged;
  int64_t cells = static_cast<int64_t>(h.cellsX) * h.cellsY;
  if (cells > kMaxCells) return kTooLarge;
  if (static_cast<int64_t>(count) < kHeaderWords + 3 * cells) return kDamaged;

  words = std::move(w);
  return "";
}

void SetBlankMap(State& s) {
  s.MapCellsX = 32;
  s.MapCellsY = 24;
  s.CellW = 50;
  s.CellH = 50;
  ComputeViewLimits(s, false);   // 830 x 760, 10 rows, 16 columns
  s.TileCount = 2;
  // All zeros, unlike every cell, so the blank map counts as changed at quit.
  s.MapDataBuffer.assign(static_cast<size_t>(s.MapCellsX * s.MapCellsY + 21), 0);
  s.MapTerrain.Resize(s.MapCellsX, s.MapCellsY);
  s.MapRoads.Resize(s.MapCellsX, s.MapCellsY);
  s.MapRivers.Resize(s.MapCellsX, s.MapCellsY);
  s.MapTerrain.Fill(1);
  s.CoordParams = {0, 0, 100, 0, 0, 1};
  s.aHex = 6;
  s.ShowNumbers = -1;
  s.ShowDots = 0;
  s.ShowHexsides = -1;
}

void LoadMapData(State& s, const std::string& name) {
  std::string file = MapFileName(name, ".bin");
  if (!FileExists(file)) {
    BlankMapBox("Map Data File Not Found", file);
    SetBlankMap(s);
    return;
  }
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadFileBytes(file, kMaxFileBytes, bytes, &error)) {
    BlankMapBox("Map Data File could not be read", file);
    SetBlankMap(s);
    return;
  }
  std::vector<int16_t> w;
  std::string refusal = DecodeMapData(bytes, w);
  if (!refusal.empty()) {
    BlankMapBox(refusal, file);
    SetBlankMap(s);
    return;
  }

  MapHeader h = HeaderFromWords(w);
  s.MapCellsX = h.cellsX;
  s.MapCellsY = h.cellsY;
  s.CellW = h.cellW;
  s.CellH = h.cellH;
  s.CoordParams = h.coordParams;
  s.ShowNumbers = h.showNumbers;
  s.ShowDots = h.showDots;
  s.ShowHexsides = h.showHexsides;
  s.aHex = h.aHex;
  s.TileCount = h.tileCount;
  s.MapGrain = h.grain;
  ComputeViewLimits(s, true);

  s.MapTerrain.Resize(s.MapCellsX, s.MapCellsY);
  s.MapRoads.Resize(s.MapCellsX, s.MapCellsY);
  s.MapRivers.Resize(s.MapCellsX, s.MapCellsY);
  size_t k = kHeaderWords + 1;
  for (int y = 0; y < s.MapCellsY; ++y) {
    for (int x = 0; x < s.MapCellsX; ++x) {
      s.MapTerrain.At(x, y) = w[k++];
      s.MapRoads.At(x, y) = w[k++];
      s.MapRivers.At(x, y) = w[k++];
    }
  }
  s.MapDataBuffer = std::move(w);
}

bool SaveMapData(State& s, const std::string& name) {
  std::string bin = MapFileName(name, ".bin");
  std::string pal = MapFileName(name, ".pal");
  if (bin == ".bin") {
    // An empty name would give hidden files the program cannot find again.
    NotSavedBox(bin, "the map name is empty");
    return false;
  }
  if (static_cast<int64_t>(s.MapCellsX) * s.MapCellsY > kMaxCells) {
    NotSavedBox(bin, "a map file holds at most 10915 cells");
    return false;
  }

  // The image stays the last saved one unless every file was written, so the
  // quit check still offers to save after a failure.
  std::vector<int16_t> previous = s.MapDataBuffer;
  std::vector<uint8_t> bytes = EncodeMapData(s);
  std::string error;
  if (!WriteFileAtomically(bin, bytes, &error)) {
    s.MapDataBuffer = std::move(previous);
    NotSavedBox(bin, error);
    return false;
  }
  if (!SavePaletteText(pal, &error)) {
    s.MapDataBuffer = std::move(previous);
    NotSavedBox(pal, error);
    return false;
  }
  if (!SaveTileSheet(s, s.TileCount, &error)) {
    s.MapDataBuffer = std::move(previous);
    NotSavedBox(MapFileName(s.TilesFileName, ".bmp"), error);
    return false;
  }
  std::string notice = "       Map saved      |  MapData= " + bin + "|  PalData= " + pal;
  RememberSavedPictures(s);
  NoticeBox(notice, 3);
  return true;
}
