// In-process tests of the map's files: a started kit, a fresh State with its
// screen block, and the current folder moved to an empty folder of the test.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/state.h"
#include "support/kit_fixture.h"
#include "support/replay.h"

class FilesTest : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    WorkInFreshFolder();
    folder = workFolder;
    s.ScreenXms = XmsAlloc(480000);
  }

  // Queues a shot of the shown page; read it after the code under test ran.
  std::string QueueShot(const std::string& file) {
    Input().Shot(folder + "/" + file);
    return folder + "/" + file;
  }

  std::string folder;
  State s;
};

// A map data file image: the block header, the given header words (the rest
// 0) and the given cell words.
inline std::vector<uint8_t> MapFileBytes(const std::vector<int16_t>& header,
                                         const std::vector<int16_t>& cells) {
  std::vector<int16_t> words(20, 0);
  for (size_t i = 0; i < header.size() && i < 20; ++i) words[i] = header[i];
  words.insert(words.end(), cells.begin(), cells.end());
  size_t length = 2 * words.size();
  std::vector<uint8_t> b{0xFD, 0, 0, 0, 0, static_cast<uint8_t>(length & 0xFF),
                         static_cast<uint8_t>(length >> 8 & 0xFF)};
  for (int16_t w : words) {
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) & 0xFF));
    b.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
  }
  return b;
}

// n cell records of terrain 1, no roads, no rivers.
inline std::vector<int16_t> PlainCells(int n) {
  std::vector<int16_t> c;
  for (int i = 0; i < n; ++i) c.insert(c.end(), {1, 0, 0});
  return c;
}

// Little-endian word of a file at a byte offset.
inline int16_t FileWord(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

