// The map data file: a 7-byte block header, 20 header words, 3 words a cell.
#include "files/map_data.h"

#include <algorithm>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/numbers.h"
#include "model/refused_files.h"
#include "platform/dos_helpers.h"
#include "model/map_format.h"
#include "files/map_lock.h"
#include "files/save_set.h"
#include "files/tile_sheet.h"
#include "model/hex_geometry.h"
#include "platform/picture_codecs.h"
#include "platform/safe_files.h"
#include "model/unsaved.h"

namespace {

// A setting as loading takes it from the file's words.
int Loaded(const std::vector<int16_t>& w, const HeaderSetting& f) {
  return WordAsLoaded(f, w[static_cast<size_t>(f.word)]);
}

// The blank map in place of a file that is there but was refused.
void RefuseMapFile(State& s, FileProblem problem, FileProblems& problems) {
  NoteRefusedFile(s, problem.file);
  problems.push_back(std::move(problem));
  SetBlankMap(s);
}


int16_t WordAt(const std::vector<uint8_t>& bytes, size_t offset) {
  // A half word at the very end reads its missing byte as 0.
  unsigned lo = offset < bytes.size() ? bytes[offset] : 0;
  unsigned hi = offset + 1 < bytes.size() ? bytes[offset + 1] : 0;
  return static_cast<int16_t>(lo | (hi << 8));
}

}  // namespace

std::vector<uint8_t> EncodeMapData(const Document& d, const MapFileExtras& extras) {
  const int64_t cells = static_cast<int64_t>(d.MapCellsX) * d.MapCellsY;
  std::vector<int16_t> w(static_cast<size_t>(kMapHeaderWords + 1 + kMapWordsPerCell * cells), 0);
  std::copy(extras.header.begin() + 1, extras.header.end(), w.begin() + 1);
  size_t k = kMapHeaderWords + 1;
  for (int y = 0; y < d.MapCellsY; ++y) {
    for (int x = 0; x < d.MapCellsX; ++x) {
      w[k++] = d.MapTerrain.At(x, y);
      w[k++] = d.MapRoads.At(x, y);
      w[k++] = d.MapRivers.At(x, y);
    }
  }

  std::vector<uint8_t> bytes;
  const size_t used = kMapBlockHeaderBytes + 2 * (w.size() - 1);
  // A tail that would take the file past what a map file holds is left off.
  const bool tail = used + extras.tail.size() <= kMaxMapFileBytes;
  bytes.reserve(used + (tail ? extras.tail.size() : 0));
  // The last four bytes say where the image lay in memory: meaningless here.
  bytes.insert(bytes.end(), extras.block.begin(), extras.block.end());
  const size_t length = used - kMapBlockHeaderBytes + (tail ? extras.tail.size() : 0);
  bytes.push_back(static_cast<uint8_t>(length & 0xFF));
  bytes.push_back(static_cast<uint8_t>((length >> 8) & 0xFF));
  for (size_t i = 1; i < w.size(); ++i) {
    uint16_t v = static_cast<uint16_t>(w[i]);
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  if (tail) bytes.insert(bytes.end(), extras.tail.begin(), extras.tail.end());
  return bytes;
}

std::vector<uint8_t> EncodeMapData(const Document& d) { return EncodeMapData(d, ExtrasAsSaved(d)); }

namespace {

// Why the bytes are no map file, or none.
std::optional<FileProblemKind> DecodeMap(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words) {
  constexpr FileProblemKind kTooLarge = FileProblemKind::kMapTooLarge;
  constexpr FileProblemKind kDamaged = FileProblemKind::kMapDamaged;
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
    const int v = Loaded(w, f);
    if (v < f.loadMin || v > f.max) return kDamaged;
  }
  int64_t cells = static_cast<int64_t>(Loaded(w, HeaderSettingNamed("MapCellsX"))) *
                  Loaded(w, HeaderSettingNamed("MapCellsY"));
  if (cells > kMaxMapCells) return kTooLarge;
  if (static_cast<int64_t>(count) < kMapHeaderWords + kMapWordsPerCell * cells) return kDamaged;

  words = std::move(w);
  return std::nullopt;
}

}  // namespace

std::string DecodeMapData(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words) {
  const std::optional<FileProblemKind> refused = DecodeMap(bytes, words);
  return refused ? ProblemTitle({*refused, "", ""}) : "";
}

MapFileExtras MapFileExtrasOf(const std::vector<uint8_t>& bytes, const std::vector<int16_t>& words) {
  MapFileExtras e;
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(e.block.size()), e.block.begin());
  std::copy(words.begin() + 1, words.begin() + kMapHeaderWords + 1, e.header.begin() + 1);
  const size_t cells = static_cast<size_t>(Loaded(words, HeaderSettingNamed("MapCellsX"))) *
                       static_cast<size_t>(Loaded(words, HeaderSettingNamed("MapCellsY")));
  const size_t used = kMapBlockHeaderBytes + 2 * (kMapHeaderWords + kMapWordsPerCell * cells);
  if (bytes.size() > used) e.tail.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
  return e;
}

void SetBlankMap(State& s) {
  ResizeMapLayers(s, *HeaderSettingNamed("MapCellsX").blank, *HeaderSettingNamed("MapCellsY").blank);
  ClearMapLayers(s);
  for (const HeaderSetting& f : kHeaderSettings)
    if (f.blank) SetHeaderValue(s, f, *f.blank);
  ComputeViewLimits(s, false);   // 830 x 760, 10 rows, 16 columns
}

void SetMapFromWords(State& s, const std::vector<int16_t>& w) {
  // The state takes the words as loaded: a stored 0 may become a default.
  ResizeMapLayers(s, Loaded(w, HeaderSettingNamed("MapCellsX")), Loaded(w, HeaderSettingNamed("MapCellsY")));
  for (const HeaderSetting& f : kHeaderSettings) SetHeaderValue(s, f, Loaded(w, f));
  ComputeViewLimits(s, true);

  size_t k = kMapHeaderWords + 1;
  for (int y = 0; y < s.MapCellsY; ++y) {
    for (int x = 0; x < s.MapCellsX; ++x) {
      s.MapTerrain.At(x, y) = w[k++];
      s.MapRoads.At(x, y) = w[k++];
      s.MapRivers.At(x, y) = w[k++];
    }
  }
}

std::optional<MapFileExtras> LoadMapData(State& s, const std::string& name, FileProblems& problems) {
  std::string file = MapFileName(name, ".bin");
  s.RefusedFiles.clear();
  if (TakeMapLock(name)) problems.push_back({FileProblemKind::kMapOpenElsewhere, file, ""});
  // A folder, pipe or device of that name is refused by the read below.
  if (!AnythingAt(file)) {
    problems.push_back({FileProblemKind::kMapNotFound, file, ""});
    SetBlankMap(s);
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  std::string why;
  ReadFault fault = ReadFileCapped(file, kMaxMapFileReadBytes, bytes, &why);
  if (fault == ReadFault::kTooLarge) {
    RefuseMapFile(s, {FileProblemKind::kMapTooLarge, file, why}, problems);
    return std::nullopt;
  }
  if (fault != ReadFault::kNone) {
    RefuseMapFile(s, {FileProblemKind::kMapUnreadable, file, why}, problems);
    return std::nullopt;
  }
  std::vector<int16_t> w;
  if (const std::optional<FileProblemKind> refused = DecodeMap(bytes, w)) {
    RefuseMapFile(s, {*refused, file, ""}, problems);
    return std::nullopt;
  }

  SetMapFromWords(s, w);
  return MapFileExtrasOf(bytes, w);
}

std::optional<MapSaveReport> RefusedSave(const State& s, const std::string& name) {
  MapSaveReport out;
  out.file = MapFileName(name, ".bin");
  // An empty name would give hidden files the program cannot find again.
  if (out.file == ".bin") out.why = "the map name is empty";
  else if (static_cast<int64_t>(s.MapCellsX) * s.MapCellsY > kMaxMapCells)
    out.why = "a map file holds at most " + std::to_string(kMaxMapCells) + " cells";
  if (out.why.empty()) return std::nullopt;
  return out;
}

std::vector<std::string> MapSetFiles(const State& s, const std::string& name) {
  return {MapFileName(name, ".bin"), MapFileName(name, ".pal"),
          MapFileName(s.TilesFileName, ".bmp")};
}

MapSaveReport WriteMapSet(State& s, const std::string& name) {
  const std::vector<std::string> files = MapSetFiles(s, name);
  const std::string &bin = files[0], &pal = files[1], &bmp = files[2];
  SaveSet set(MapFileName(name, ""));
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
  const SaveOutcome done = set.Commit();
  MapSaveReport out;
  out.saved = done.saved;
  out.file = done.file;
  out.why = done.why;
  out.replaced = done.replaced;
  if (!done.saved) return out;
  for (const auto& kept_file : kept) ForgetRefusedFile(s, kept_file.first);
  out.kept = std::move(kept);
  return out;
}

MapSetBytes EncodeMapSet(const Document& d, const MapFileExtras& extras,
                         const std::vector<uint8_t>& sheet) {
  return {EncodeMapData(d, extras), EncodePaletteText(d.Colours), EncodeBmp(sheet.data(), d.Colours)};
}
