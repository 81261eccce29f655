// A kit started on a backend that shows nothing, for the kit's own tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/kit_backend.h"
#include "support/temp_folder.h"

// Named apart from KitTest (kit_fixture.h), which other tests of the
// platform suite use.
namespace kit_tests {

class NullBackend : public Backend {
 public:
  bool Open(std::string&) override { return true; }
  void Close() override {}
  void Present(const uint8_t* page, const uint8_t[256][3], const std::vector<PageRect>& changed,
               bool pointerShown, int, int, bool now) override {
    ++presents;
    lastPage = page;
    lastChanged = changed;
    lastNow = now;
    lastPointerShown = pointerShown;
  }
  void Pump(KitInput&, bool) override {}
  void WarpPointer(int, int) override {}
  double Now() override { return ++ticks / 1000.0; }
  void Beep() override {}

  int presents = 0;
  const uint8_t* lastPage = nullptr;
  std::vector<PageRect> lastChanged;
  bool lastNow = false;
  bool lastPointerShown = false;
  int ticks = 0;
};

class KitUnitTest : public ::testing::Test {
 protected:
  void SetUp() override { KitStart(&backend, false); }
  void TearDown() override { KitStop(); }

  // A fresh empty folder for file tests, removed afterwards.
  std::string TempDir() {
    if (dir_.empty()) {
      dir_ = temp_folder::MakeTempFolder("kit-test");
    }
    return dir_;
  }

  ~KitUnitTest() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  NullBackend backend;

 private:
  std::string dir_;
};

inline int Px(int x, int y) { return GetPixel(x, y); }

// Number of pixels of the drawing page holding colour.
inline int CountColour(int colour) {
  const uint8_t* p = PagePixels(ActiveDrawPage());
  int n = 0;
  for (int i = 0; i < kScreenW * kScreenH; ++i) n += p[i] == colour;
  return n;
}

// The palette register as a test expects it.
inline void ExpectEntry(int index, int r, int g, int b) {
  int rr, gg, bb;
  GetPaletteEntry(index, rr, gg, bb);
  EXPECT_EQ(rr, r) << "entry " << index;
  EXPECT_EQ(gg, g) << "entry " << index;
  EXPECT_EQ(bb, b) << "entry " << index;
}

}  // namespace kit_tests
