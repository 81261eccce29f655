// In-process tests on a started kit: a headless backend whose input is queued
// from the test. When the queued input is used up and the code under test
// still waits for input, the test dies with "test input ran out" instead of
// hanging. Ten polls pass before each step is applied (the backend's rule),
// so a test that polls with nothing queued dies at the tenth poll.
#pragma once

#include <gtest/gtest.h>

#include "platform/backend_headless.h"
#include "platform/kit.h"

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless.SetExhaustedHandler([] { KitFatal("test input ran out"); });
    KitStart(&headless, false);
    ASSERT_TRUE(SetVideoMode(8));
  }

  void TearDown() override { KitStop(); }

  // Queue input here: Move, Press, Release, Click, Key, Type, Ctrl, Wait, Shot.
  HeadlessBackend& Input() { return headless; }

  HeadlessBackend headless;
};
