/*
 * Checks the pull-down menus without a real screen. BuildMenus turns the toggles and numbers in
 * State into fixed-width captions, which are compared as text. PullDownMenu then runs on mouse and
 * key steps queued before the call, and returns ten times the menu number plus the item, or 0 when
 * the press picks nothing. The remaining tests compare the picture while a menu is open and after
 * it closes, and check that no key, button or memory block is left behind.
 */
#include <array>
#include <string>
#include <vector>

#include "core/menus.h"
#include "model/state.h"
#include "support/headless_fixture.h"

namespace {

class MenuTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // 480000 bytes is 800 x 600 at one byte a pixel. The values below must be set before
    // BuildMenus, which writes them into the captions.
    s.ScreenXms = XmsAlloc(480000);
    s.ShowDots = 0;
    s.ShowHexsides = -1;
    s.ShowNumbers = -1;
    s.aHex = 6;
    BuildMenus(s);
  }

  // Opens `menu`, moves to (x, y) and presses there.
  int PressAt(int menu, int x, int y) {
    // The whole press is queued first, because PullDownMenu does not return until it has been
    // given one.
    backend.Move(x, y);
    backend.Press();
    backend.Release();
    return PullDownMenu(s, menu);
  }

  State s;
};

TEST_F(MenuTest, CaptionTable) {
  // Index 0 is a filler, since menus count from 1. Entry 0 of each menu is its title, which
  // MenuCount leaves out: FILE has seven strings and a count of 6.
  const std::array<std::vector<std::string>, 7> expected = {{
      {},
      {"FILE", "Credits", "Load      F6", "Save      F7", "Save AS", "Save BMP", "Quit     esc"},
      {"MODE", "Add Tile", "Add Road1", "Add Road2", "Add River1", "Add River2"},
      {"View", "Dots are OFF", "HEXs are  ON", "Nums are  ON"},
      {"Map", "Map Info", "Resize Map", "Make Default", "Clear     F5", "Edit Colors", "Co-ord Sys"},
      {"Hex", "INC aHEX", "DEC aHEX", "aHex =  6", "Hex grain"},
      {"Tiles", "Select", "Add New", "Edit tile", "Tile Size"},
  }};
  EXPECT_EQ(s.MenuCount, (std::array<int, 7>{6, 6, 5, 3, 6, 4, 4}));
  EXPECT_EQ(s.MenuText[0][0], std::string(12, ' '));
  for (int m = 1; m <= 6; ++m) {
    // Has to be fatal: the loop below indexes expected[m] up to MenuCount[m].
    ASSERT_EQ(static_cast<int>(expected[m].size()), s.MenuCount[m] + 1) << "menu " << m;
    for (int k = 0; k <= s.MenuCount[m]; ++k) {
      std::string want = expected[m][k];
      want.resize(12, ' ');
      EXPECT_EQ(s.MenuText[m][k], want) << "menu " << m << " item " << k;
    }
  }
}

// The fixture uses -1 for on and this test uses 1, and both must read ON. The two-digit aHex takes
// one of the trailing blanks, so the caption keeps its width of 12.
TEST_F(MenuTest, ViewCaptionsFollowAnyNonZeroToggle) {
  s.ShowDots = 1;
  s.ShowHexsides = 0;
  s.ShowNumbers = 0;
  s.aHex = 21;
  BuildMenus(s);
  EXPECT_EQ(s.MenuText[3][1], "Dots are  ON");
  EXPECT_EQ(s.MenuText[3][2], "HEXs are OFF");
  EXPECT_EQ(s.MenuText[3][3], "Nums are OFF");
  EXPECT_EQ(s.MenuText[5][3], "aHex =  21  ");
}

struct PressCase {
  int menu, x, y;
  int code;
};

class MenuPress : public MenuTest, public ::testing::WithParamInterface<PressCase> {};

// "Menu1At20x9Runs11": the menu opened, the press, the command it gives.
std::string PressName(const ::testing::TestParamInfo<PressCase>& info) {
  const PressCase& c = info.param;
  return "Menu" + std::to_string(c.menu) + "At" + std::to_string(c.x) + "x" + std::to_string(c.y) +
         (c.code == 0 ? std::string("RunsNothing") : "Runs" + std::to_string(c.code));
}

TEST_P(MenuPress, Code) {
  const PressCase& c = GetParam();
  EXPECT_EQ(PressAt(c.menu, c.x, c.y), c.code) << "press at (" << c.x << ", " << c.y << ")";
}

// Items round y / 16 with halves to even; menus take the integer part of x / 80.
INSTANTIATE_TEST_SUITE_P(
    ItemBoundaries, MenuPress,
    ::testing::Values(PressCase{1, 20, 8, 10}, PressCase{1, 20, 9, 11}, PressCase{1, 20, 23, 11},
                      PressCase{1, 20, 24, 12}, PressCase{1, 20, 40, 12}, PressCase{1, 20, 41, 13},
                      PressCase{1, 20, 55, 13}, PressCase{1, 20, 56, 14}, PressCase{1, 20, 0, 10},
                      PressCase{1, 20, 112, 16}),
    PressName);
// The menu under the pointer decides, not the one opened: 79 / 80 is 0, the first menu, and 80 /
// 80 is 1, the second. x = 480 would give a seventh menu and is held to the sixth, while 481 gives
// no command.
INSTANTIATE_TEST_SUITE_P(
    MenuUnderPointer, MenuPress,
    ::testing::Values(PressCase{2, 79, 20, 11},     // opened as MODE, pressed over FILE
                      PressCase{1, 80, 20, 21}, PressCase{1, 479, 20, 61},
                      PressCase{1, 480, 20, 61},    // limited to the sixth menu
                      PressCase{6, 481, 20, 0},     // right of the sixth slot
                      PressCase{1, 799, 300, 0}),
    PressName);
// The list ends at y = 16 + 16 * items, that pixel included. With three items this is 64, which
// rounds to item 4 and is held to 3; 65 gives nothing. With six items the last good y is 112.
INSTANTIATE_TEST_SUITE_P(
    BelowTheList, MenuPress,
    ::testing::Values(PressCase{3, 170, 64, 33},    // y - 16 = 48: still the last item
                      PressCase{3, 170, 65, 0}, PressCase{3, 170, 300, 0},
                      PressCase{1, 20, 113, 0}),
    PressName);

TEST_F(MenuTest, DrawsTitlesAndListHighlightingLastItemFarBelow) {
  FillBox(0, 0, 799, 599, 9);
  backend.Move(170, 300);
  backend.Wait(5);
  backend.Press();
  backend.Release();
  // Two steps left means the press and the release are still to come, so the picture shows the
  // menu open.
  backend.SnapWhenLeft(2);
  EXPECT_EQ(PullDownMenu(s, 3), 0);
  ExpectSnapRegion(0, 0, 799, 99, 9, [this] {
    for (int m = 1; m <= 6; ++m) DrawText(80 * (m - 1), 0, s.MenuText[m][0], m == 3 ? 4 : 0, 8);
    DrawText(160, 16, "Dots are OFF", 0, 8);
    DrawText(160, 32, "HEXs are  ON", 0, 8);
    DrawText(160, 48, "Nums are  ON", 0, 4);
  });
}

TEST_F(MenuTest, ClosingRestoresScreenAndDropsKeys) {
  FillBox(0, 0, 799, 599, 9);
  // Taken before the menu opens, so the comparison at the end shows that closing it gives back any
  // block it took.
  int blocks = XmsBlocksInUse();
  backend.Move(20, 20);
  backend.Key('a');
  backend.Key(1080);
  backend.Press();
  backend.Release();
  EXPECT_EQ(PullDownMenu(s, 1), 11);
  EXPECT_EQ(ReadKey(), -1);
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(ShownPixelsOtherThan(9), 0);
  EXPECT_EQ(XmsBlocksInUse(), blocks);
}

TEST_F(MenuTest, OnlyTheLeftButtonCloses) {
  backend.Click(20, 20, 2);   // ignored
  // This press lies on Credits. Had the right button counted, the result would be 11 instead of
  // 12.
  backend.Click(20, 40);
  EXPECT_EQ(PullDownMenu(s, 1), 12);
}

}  // namespace
