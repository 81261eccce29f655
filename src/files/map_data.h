// The map data file (base name + ".bin").
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "model/names.h"
#include "model/state.h"
#include "files/file_problems.h"

// The bytes of the map file for the current map (also fills MapDataBuffer).
std::vector<uint8_t> EncodeMapData(State& s);
// Checks a file image; on success fills words (index 0 unused) and returns "".
// Otherwise returns the first line of the refusal box.
std::string DecodeMapData(const std::vector<uint8_t>& bytes, std::vector<int16_t>& words);

// Sets the map state from words DecodeMapData accepted, as a load does
// (MapDataBuffer keeps the words as stored).
void SetMapFromWords(State& s, std::vector<int16_t> words);

// Loads the map file, or the blank map with what was wrong in problems.
void LoadMapData(State& s, const std::string& name, FileProblems& problems);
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
