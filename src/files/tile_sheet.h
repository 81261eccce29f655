// The tile sheet (base name + ".bmp") and its palette file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/state.h"
#include "files/file_problems.h"

// Cuts the tile pictures out of the sheet and takes the palette file's
// colours; what goes wrong or is changed goes to problems. A picture smaller
// than the sheet, or with fewer colours than 256, leaves the rest as it
// starts: the document's colours, and backdrop's kSheetW x kSheetH pixels
// (the editor's screen) or colour 0 without one.
void LoadTileSheet(State& s, const std::string& name, FileProblems& problems,
                   const uint8_t* backdrop = nullptr);
// The sheet of tiles 1..count as a BMP file's bytes, in the shown colours.
std::vector<uint8_t> TileSheetBytes(const State& s, int count);
// Writes that sheet as TilesFileName + ".bmp"; false on a write error.
bool SaveTileSheet(const State& s, int count, std::string* error);
