// The map data file (base name + ".bin").
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "model/map_format.h"
#include "model/names.h"
#include "model/state.h"
#include "files/file_problems.h"

// The bytes of the map file for the document, as a save writes them; with
// extras, what they say of the block header, the header words as stored and
// the bytes after the cells (as far as the file can hold them) goes in too.
std::vector<uint8_t> EncodeMapData(const Document& d);
std::vector<uint8_t> EncodeMapData(const Document& d, const MapFileExtras& extras);
// Checks a file image; on success fills words (the file's words as stored,
// index 0 unused: header words 1..20, cells from 21) and returns "".
// Otherwise returns the first line of the refusal box.
std::string DecodeMapData(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words);
// What the file whose words DecodeMapData gave holds beyond the document.
MapFileExtras MapFileExtrasOf(const std::vector<uint8_t>& bytes, const std::vector<int16_t>& words);

// Sets the map state from words DecodeMapData accepted, as a load does.
void SetMapFromWords(State& s, const std::vector<int16_t>& words);

// Loads the map file, or the blank map with what was wrong in problems.
// What the file held beyond the document; none when the blank map stands in.
std::optional<MapFileExtras> LoadMapData(State& s, const std::string& name, FileProblems& problems);

// The bytes of the map's three files for a document made elsewhere (an
// import): sheet is the tile sheet's kSheetW x kSheetH palette indices.
struct MapSetBytes {
  std::vector<uint8_t> bin, pal, bmp;
};
MapSetBytes EncodeMapSet(const Document& d, const MapFileExtras& extras,
                         const std::vector<uint8_t>& sheet);
// What writing the map's three files came to.
struct MapSaveReport {
  bool saved = false;
  std::string file, why;               // not saved: the file and the system's reason
  std::vector<std::string> replaced;   // not saved, but these new files stay in place
  std::vector<std::pair<std::string, std::string>> kept;  // refused files kept as backups
};
// Why the map cannot be saved as name (file and reason), or none.
std::optional<MapSaveReport> RefusedSave(const State& s, const std::string& name);
// The files WriteMapSet writes: the map file, the palette file, the tile sheet.
std::vector<std::string> MapSetFiles(const State& s, const std::string& name);
// Writes the map file, the palette file and the tile sheet in one step, a
// refused file kept under a backup name first. Marks nothing saved.
MapSaveReport WriteMapSet(State& s, const std::string& name);
void SetBlankMap(State& s);
