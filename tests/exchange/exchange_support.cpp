/*
 * Builds the map files the exchange tests start from and reads back what a run leaves. WriteMap
 * encodes a header and patterned cells, then puts the example's sheet and palette beside them
 * under the same name; ReadMapFiles gathers such a trio for comparison. WriteVariant and
 * ReadPicture report trouble through EXPECT, so the calling test runs on after a failure.
 */
#include "exchange/exchange_support.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/replay.h"

namespace fs = std::filesystem;

void WriteMap(const std::string& folder, const std::string& name, const MapSpec& m) {
  const std::vector<int16_t> header = {
      static_cast<int16_t>(m.columns), static_cast<int16_t>(m.rows),
      static_cast<int16_t>(m.cellW),   static_cast<int16_t>(m.cellH),
      101, 1, 0, 0, 100,
      static_cast<int16_t>(m.numbers), static_cast<int16_t>(m.dots),
      static_cast<int16_t>(m.hexsides), static_cast<int16_t>(m.aHex),
      static_cast<int16_t>(m.tiles),   static_cast<int16_t>(m.grain)};
  // kSomeSides: straight chains across sides 1 and 4 (up and down in
  // UP-DOWN, right and left in ACROSS), one for each kind: Road1 on line 2,
  // Road2 on line 3, River1 on line 4, River2 on line 5.
  const bool upDown = m.grain != 0;
  std::vector<int16_t> cells;
  for (int r = 0; r < m.rows; ++r)
    for (int c = 0; c < m.columns; ++c) {
      int16_t sides[2] = {0, 0};   // roads, rivers
      if (m.sides == MapSpec::kEverySide) {
        sides[0] = sides[1] = 0x3F3F;
      } else if (m.sides == MapSpec::kSomeSides) {
        const int line = upDown ? c : r, at = upDown ? r : c, last = upDown ? m.rows - 1 : m.columns - 1;
        const bool towardSide1 = upDown ? at > 0 : at < last;
        const bool towardSide4 = upDown ? at < last : at > 0;
        // The chain's end cells lack the bit that would point off the map: an inner cell gets
        // 0x09, the top one of an UP-DOWN chain only 0x08.
        const int bits = (towardSide1 ? 0x01 : 0) | (towardSide4 ? 0x08 : 0);
        if (line >= 2 && line <= 5) sides[(line - 2) / 2] = static_cast<int16_t>(bits << (line % 2 == 0 ? 0 : 8));
      }
      // Stays within 1..tiles, so tiles must not be 0: with 16 tiles, column 5 of row 1 gives 1 +
      // 20 % 16 = 5.
      cells.push_back(static_cast<int16_t>(1 + (c * 3 + r * 5) % m.tiles));
      cells.push_back(sides[0]);
      cells.push_back(sides[1]);
    }
  WriteBytes(folder + "/" + name + ".bin", MapFileBytes(header, cells));
  // Removed first: the C++ library of mingw refuses to copy over a file.
  for (const char* e : {".bmp", ".pal"}) {
    fs::remove(folder + "/" + name + e);
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/" + name + e);
  }
}

MapFiles ReadMapFiles(const std::string& folder, const std::string& name) {
  // Filled by position, in the order of MapFiles' fields.
  return {ReadBytes(folder + "/" + name + ".bin"), ReadBytes(folder + "/" + name + ".pal"),
          ReadBytes(folder + "/" + name + ".bmp")};
}

void CopyExample(const std::string& folder) {
  // Throws when a target already exists.
  for (const char* e : {".bin", ".pal", ".bmp"})
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
}

void WriteVariant(const std::string& file, std::string text, const std::string& from,
                  const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  // EXPECT_NE does not stop here, and replace at npos would throw; without a match the text is
  // written unchanged.
  if (at != std::string::npos) text.replace(at, from.size(), to);
  WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

PngImage ReadPicture(const std::string& file) {
  PngImage image;
  std::string error;
  EXPECT_TRUE(ReadPng(file, int64_t{1} << 30, image, &error)) << error;
  return image;
}

