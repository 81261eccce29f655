// In-process tests on a started kit: a headless backend whose input is queued
// from the test. When the queued input is used up and the code under test
// still waits for input, the test dies with "test input ran out" instead of
// hanging. Ten polls pass before each step is applied (the backend's rule),
// so a test that polls with nothing queued dies at the tenth poll.
#pragma once


#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/backend_headless.h"
#include "platform/kit.h"
#include "support/temp_folder.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless.SetExhaustedHandler([] { KitFatal("test input ran out"); });
    KitStart(&headless, false);
    ASSERT_TRUE(SetVideoMode(8));
  }

  // The kit stops first: the files it holds open (the map's lock) keep a
  // folder from being removed on Windows.
  void TearDown() override {
    KitStop();
    if (!workFolder.empty()) {
      std::filesystem::current_path(home_);
      // Kept after a failure, for a look at the files and shots.
      if (!HasFailure()) std::filesystem::remove_all(workFolder);
    }
  }

  // Moves the current folder to a new empty one for this test (the program
  // writes its files, tempPAL.txt among them, into the current folder). The
  // path is short, so path lines of boxes fit the screen.
  void WorkInFreshFolder() {
    home_ = std::filesystem::current_path().string();
    workFolder = temp_folder::MakeTempFolder("atlas-test");
    ASSERT_FALSE(workFolder.empty());
    std::filesystem::current_path(workFolder);
  }
  std::string workFolder;

  // Queue input here: Move, Press, Release, Click, Key, Type, Ctrl, Wait, Shot.
  HeadlessBackend& Input() { return headless; }

  HeadlessBackend headless;

 private:
  std::string home_;
};
