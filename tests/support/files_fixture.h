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

#include "model/state.h"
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

// The names in the current folder that saves leave only while they run:
// scratch files and journals.
inline std::vector<std::string> Leftovers() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".atlas-new-", 0) == 0 || name.rfind(".atlas-old-", 0) == 0 ||
        name.rfind(".atlas-journal-", 0) == 0) {
      names.push_back(name);
    }
  }
  return names;
}

// Little-endian word of a file at a byte offset.
inline int16_t FileWord(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<int16_t>(b[at] | b[at + 1] << 8);
}

