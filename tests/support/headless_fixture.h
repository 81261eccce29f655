// Runs dialogs in-process on the headless backend with input queued from the
// test. A dialog that keeps polling long after its input ran out fails the
// test instead of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend_headless.h"
#include "platform/kit.h"

struct DialogRanAway {};

class ProbeBackend : public HeadlessBackend {
 public:
  static constexpr int64_t kIdleLimit = 200000;

  // Copies the shown page once, at the pump where only `left` steps remain.
  void SnapWhenLeft(size_t left) {
    snapLeft_ = static_cast<int64_t>(left);
    snapshot.clear();
  }

  // Runs `check` once, at the pump where only `left` steps remain: the
  // steps before have had their polls, the next one has not begun.
  void RunWhenLeft(size_t left, std::function<void()> check) {
    checks_.push_back({static_cast<int64_t>(left), std::move(check)});
  }

  void Pump(KitInput& input, bool mayWait) override {
    HeadlessBackend::Pump(input, mayWait);
    for (auto& [left, check] : checks_) {
      if (left < 0 || StepsLeft() != static_cast<size_t>(left)) continue;
      left = -1;
      check();
    }
    if (snapLeft_ >= 0 && StepsLeft() == static_cast<size_t>(snapLeft_)) {
      snapLeft_ = -1;
      const uint8_t* page = PagePixels(ShownPage());
      snapshot.assign(page, page + kScreenW * kScreenH);
    }
    if (!Exhausted()) idle_ = 0;
    else if (++idle_ > kIdleLimit) throw DialogRanAway{};
  }

  std::vector<uint8_t> snapshot;

 private:
  int64_t snapLeft_ = -1;
  std::vector<std::pair<int64_t, std::function<void()>>> checks_;
  int64_t idle_ = 0;
};

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend.SetExhaustedHandler([] {});
    KitStart(&backend, false);
    ASSERT_TRUE(SetVideoMode(8));
  }
  void TearDown() override { KitStop(); }

  // Snapshot pixel; -1 when no snapshot was taken.
  int Snap(int x, int y) const {
    if (backend.snapshot.empty()) return -1;
    return backend.snapshot[static_cast<size_t>(y) * kScreenW + x];
  }

  // How many pixels of the page on show differ from `colour` (the screen a
  // closed dialog must have put back). Leaves drawing on that page.
  static int ShownPixelsOtherThan(int colour) {
    SetActivePage(ShownPage());
    int changed = 0;
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x) changed += GetPixel(x, y) != colour;
    return changed;
  }

  // A copy of the page on show.
  static std::vector<uint8_t> ShownPicture() {
    const uint8_t* page = PagePixels(ShownPage());
    return std::vector<uint8_t>(page, page + kScreenW * kScreenH);
  }

  // Draws the expected picture on the drawing page (after clearing the
  // rectangle to `ground`) and compares that rectangle with `picture`.
  static void ExpectRegion(const std::vector<uint8_t>& picture, int x1, int y1, int x2, int y2,
                           int ground, const std::function<void()>& draw) {
    ASSERT_EQ(picture.size(), static_cast<size_t>(kScreenW * kScreenH)) << "no picture taken";
    SetClip(0, 0, 800, 600);
    FillBox(x1, y1, x2, y2, ground);
    draw();
    int wrong = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x)
        wrong += GetPixel(x, y) != picture[static_cast<size_t>(y) * kScreenW + x];
    EXPECT_EQ(wrong, 0) << "region (" << x1 << "," << y1 << ")-(" << x2 << "," << y2 << ")";
  }

  void ExpectSnapRegion(int x1, int y1, int x2, int y2, int ground, const std::function<void()>& draw) {
    ExpectRegion(backend.snapshot, x1, y1, x2, y2, ground, draw);
  }

  void Keys(const std::vector<int>& codes) {
    for (int code : codes) backend.Key(code);
  }

  ProbeBackend backend;
};
