// The map data file: a 7-byte block header, 20 header words, 3 words a cell.
#include "files/map_data.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/numbers.h"
#include "model/refused_files.h"
#include "screens/button_box.h"
#include "platform/dos_helpers.h"
#include "screens/notice_box.h"
#include "files/map_format.h"
#include "files/map_lock.h"
#include "files/save_set.h"
#include "files/tile_sheet.h"
#include "model/hex_geometry.h"
#include "platform/kit.h"
#include "platform/safe_files.h"
#include "model/saved_pictures.h"

namespace {

const char* const kTooLarge = "Map Data File too Large";
const char* const kDamaged = "Map Data File damaged";

std::string PathLine(const std::string& file) { return CurrentDirectory() + "/" + file; }

void BlankMapBox(const std::string& first, const std::string& file) {
  ButtonBox({first, PathLine(file), "Starting with blank Map", ""}, {"  OK  "});
}

// The blank map in place of a file that is there but was refused.
void RefuseMapFile(State& s, const std::string& why, const std::string& file) {
  NoteRefusedFile(s, file);
  BlankMapBox(why, file);
  SetBlankMap(s);
}

void NotSavedBox(const std::string& file, const std::string& why) {
  ButtonBox({"Map not saved", file + " was not written:", why, ""}, {"  OK  "});
}

void PartlySavedBox(const SaveOutcome& out) {
  std::string replaced;
  for (const std::string& file : out.replaced) replaced += (replaced.empty() ? "" : ", ") + file;
  ButtonBox({"Map only partly saved: the old files could", "not all be put back. New: " + replaced,
             out.file + ": " + out.why, ""},
            {"  OK  "});
}

int16_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  // A half word at the very end reads its missing byte as 0.
  unsigned lo = offset < bytes.size() ? bytes[offset] : 0;
  unsigned hi = offset + 1 < bytes.size() ? bytes[offset + 1] : 0;
  return static_cast<int16_t>(lo | (hi << 8));
}

}  // namespace

std::vector<uint8_t> EncodeMapData(State& s) {
  int64_t cells = static_cast<int64_t>(s.MapCellsX) * s.MapCellsY;
  std::vector<int16_t>& w = s.MapDataBuffer;
  w.assign(static_cast<size_t>(kMapHeaderWords + 1 + kMapWordsPerCell * cells), 0);
  const MapHeaderValues header = MapHeaderWords(s);
  std::copy(header.begin() + 1, header.end(), w.begin() + 1);
  size_t k = kMapHeaderWords + 1;
  for (int y = 0; y < s.MapCellsY; ++y) {
    for (int x = 0; x < s.MapCellsX; ++x) {
      w[k++] = s.MapTerrain.At(x, y);
      w[k++] = s.MapRoads.At(x, y);
      w[k++] = s.MapRivers.At(x, y);
    }
  }

  int64_t length = 2 * (kMapWordsPerCell * cells + kMapHeaderWords);
  std::vector<uint8_t> bytes;
  bytes.reserve(kMapBlockHeaderBytes + static_cast<size_t>(length));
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
  if (bytes.size() > kMaxMapFileReadBytes) return kTooLarge;
  if (bytes.size() < kMapBlockHeaderBytes + 2 * kMapHeaderWords) return kDamaged;
  // The word count comes from the file's size, not its length field: a file
  // whose header and cells are whole loads though padded or mislabelled.
  size_t length = bytes.size() - kMapBlockHeaderBytes;

  size_t count = static_cast<size_t>(Nearest(static_cast<float>(length) / 2.0f));
  std::vector<int16_t> w(count + 1, 0);
  for (size_t k = 1; k <= count; ++k) w[k] = WordAt(bytes, kMapBlockHeaderBytes + 2 * (k - 1));

  for (const HeaderSetting& f : kHeaderSettings) {
    const int v = WordAsLoaded(f, w[static_cast<size_t>(f.word)]);
    if (v < f.loadMin || v > f.max) return kDamaged;
  }
  int64_t cells = static_cast<int64_t>(HeaderWordAsLoaded(1, w[1])) * HeaderWordAsLoaded(2, w[2]);
  if (cells > kMaxMapCells) return kTooLarge;
  if (static_cast<int64_t>(count) < kMapHeaderWords + kMapWordsPerCell * cells) return kDamaged;

  words = std::move(w);
  return "";
}

void SetBlankMap(State& s) {
  ResizeMapLayers(s, *HeaderSettingNamed("MapCellsX").blank, *HeaderSettingNamed("MapCellsY").blank);
  ClearMapLayers(s);
  for (const HeaderSetting& f : kHeaderSettings)
    if (f.blank) SetHeaderValue(s, f, *f.blank);
  ComputeViewLimits(s, false);   // 830 x 760, 10 rows, 16 columns
  // All zeros, unlike every cell, so the blank map counts as changed at quit.
  s.MapDataBuffer.assign(static_cast<size_t>(s.MapCellsX * s.MapCellsY + kMapHeaderWords + 1), 0);
}

void SetMapFromWords(State& s, std::vector<int16_t> w) {
  // The buffer keeps the words as stored; the state takes them as loaded.
  ResizeMapLayers(s, HeaderWordAsLoaded(1, w[1]), HeaderWordAsLoaded(2, w[2]));
  for (const HeaderSetting& f : kHeaderSettings)
    SetHeaderValue(s, f, static_cast<int16_t>(WordAsLoaded(f, w[static_cast<size_t>(f.word)])));
  ComputeViewLimits(s, true);

  size_t k = kMapHeaderWords + 1;
  for (int y = 0; y < s.MapCellsY; ++y) {
    for (int x = 0; x < s.MapCellsX; ++x) {
      s.MapTerrain.At(x, y) = w[k++];
      s.MapRoads.At(x, y) = w[k++];
      s.MapRivers.At(x, y) = w[k++];
    }
  }
  s.MapDataBuffer = std::move(w);
}

void LoadMapData(State& s, const std::string& name) {
  std::string file = MapFileName(name, ".bin");
  s.RefusedFiles.clear();
  TakeMapLock(name);
  // A folder, pipe or device of that name is refused by the read below.
  if (!AnythingAt(file)) {
    BlankMapBox("Map Data File Not Found", file);
    SetBlankMap(s);
    return;
  }
  std::vector<uint8_t> bytes;
  ReadFault fault = ReadFileCapped(file, kMaxMapFileReadBytes, bytes, nullptr);
  if (fault == ReadFault::kTooLarge) {
    RefuseMapFile(s, kTooLarge, file);
    return;
  }
  if (fault != ReadFault::kNone) {
    RefuseMapFile(s, "Map Data File could not be read", file);
    return;
  }
  std::vector<int16_t> w;
  std::string refusal = DecodeMapData(bytes, w);
  if (!refusal.empty()) {
    RefuseMapFile(s, refusal, file);
    return;
  }

  SetMapFromWords(s, std::move(w));
}

bool SaveMapData(State& s, const std::string& name) {
  std::string bin = MapFileName(name, ".bin");
  std::string pal = MapFileName(name, ".pal");
  if (bin == ".bin") {
    // An empty name would give hidden files the program cannot find again.
    NotSavedBox(bin, "the map name is empty");
    return false;
  }
  if (static_cast<int64_t>(s.MapCellsX) * s.MapCellsY > kMaxMapCells) {
    NotSavedBox(bin, "a map file holds at most " + std::to_string(kMaxMapCells) + " cells");
    return false;
  }
  if (!MaySaveOverOtherEditor(name)) return false;

  // The image stays the last saved one unless every file was written, so the
  // quit check still offers to save after a failure.
  std::vector<int16_t> previous = s.MapDataBuffer;
  SaveSet set(MapFileName(name, ""));
  const std::string bmp = MapFileName(s.TilesFileName, ".bmp");
  // A file loading refused is kept under a backup name before it is replaced.
  std::vector<std::pair<std::string, std::string>> kept;
  auto add = [&](const std::string& file, std::vector<uint8_t> bytes) {
    std::string backup;
    if (WasRefused(s, file) && FileExists(file)) {
      backup = FreeBackupName(file);
      kept.emplace_back(file, backup);
    }
    set.Add(file, std::move(bytes), backup);
  };
  add(bin, EncodeMapData(s));
  add(pal, EncodePaletteText(s.Colours));
  add(bmp, TileSheetBytes(s, s.TileCount));
  SaveOutcome out = set.Commit();
  if (!out.saved) {
    s.MapDataBuffer = std::move(previous);
    if (out.replaced.empty()) NotSavedBox(out.file, out.why);
    else PartlySavedBox(out);
    return false;
  }
  std::string notice = "       Map saved      |  MapData= " + bin + "|  PalData= " + pal;
  for (const auto& [file, backup] : kept) {
    ForgetRefusedFile(s, file);
    notice += "|  Old " + file + " kept as " + backup;
  }
  RememberSavedPictures(s);
  NoticeBox(notice, 3);
  return true;
}
