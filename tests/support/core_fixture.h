// The core's commands on a started kit: a blank map with its screen block and
// the menu captions, as the program has them after start-up.
#pragma once

#include "core/menus.h"
#include "model/state.h"
#include "support/headless_fixture.h"
#include "files/map_data.h"

class CoreTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    s.ScreenXms = XmsAlloc(480000);
    s.TileMax = kMaxTiles;
    SetBlankMap(s);
    BuildMenus(s);
  }

  State s;
};
