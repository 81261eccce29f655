#include <string>
#include <vector>

#include "screens/button_box.h"
#include "support/headless_fixture.h"
#include "platform/key_codes.h"

using namespace keycode;

namespace {

const std::vector<std::string> kQuitLines = {"       Orbelin Atlas       ", " Are sure you want to quit ", "", ""};
const std::vector<std::string> kQuitButtons = {"CANCEL", " QUIT "};

class ButtonBoxTest : public HeadlessTest {};

// Program milliseconds after which a box takes presses.
constexpr int kSettle = static_cast<int>(kEarlyPressSeconds * 1000) + 20;

TEST_F(ButtonBoxTest, QuitBoxLayoutAndScreenRestored) {
  FillBox(0, 0, 799, 599, 9);
  backend.Wait(5);
  Keys({kEsc});
  backend.SnapWhenLeft(1);
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), 1);

  // Black edge exactly on (284,252)-(516,348), face inside.
  EXPECT_EQ(Snap(284, 252), 0);
  EXPECT_EQ(Snap(516, 348), 0);
  EXPECT_EQ(Snap(285, 253), 0);
  EXPECT_EQ(Snap(286, 254), 3);
  EXPECT_EQ(Snap(514, 346), 3);
  EXPECT_EQ(Snap(283, 252), 9);
  EXPECT_EQ(Snap(284, 251), 9);
  EXPECT_EQ(Snap(517, 348), 9);
  EXPECT_EQ(Snap(516, 349), 9);

  // The screen underneath comes back untouched.
  EXPECT_EQ(ShownPixelsOtherThan(9), 0);
  EXPECT_TRUE(MouseShown());
  EXPECT_EQ(XmsBlocksInUse(), 0);

  // First message line at (294, 262); buttons at x 329 and 422 on y 324, gap 45.
  ExpectSnapRegion(286, 254, 514, 277, 3, [] { DrawText(294, 262, kQuitLines[0], 4, 3); });
  ExpectSnapRegion(286, 320, 514, 345, 3, [] {
    DrawText(329, 324, "CANCEL", 3, 4);
    DrawBox(329, 324, 376, 339, 0);
    DrawText(422, 324, " QUIT ", 3, 4);
  });
}

TEST_F(ButtonBoxTest, ShortMessageStillGivesTwentyCharacterBox) {
  FillBox(0, 0, 799, 599, 9);
  backend.Wait(5);
  Keys({kEnter});
  backend.SnapWhenLeft(1);
  EXPECT_EQ(ButtonBox({"Hi"}, {"  OK  "}), 1);
  // W = 20: 160 pixels wide, 48 high, centred at (320, 276).
  EXPECT_EQ(Snap(320, 276), 0);
  EXPECT_EQ(Snap(480, 324), 0);
  EXPECT_EQ(Snap(319, 276), 9);
  EXPECT_EQ(Snap(481, 324), 9);
  // One button: gap nearest((160 - 48) / 2) = 56, row at 276 + 48 - 24.
  ExpectSnapRegion(322, 278, 478, 322, 3, [] {
    DrawText(330, 286, "Hi", 4, 3);
    DrawText(376, 300, "  OK  ", 3, 4);
    DrawBox(376, 300, 423, 315, 0);
  });
}

TEST_F(ButtonBoxTest, LongLineIsCutFromTheLeftAndTheBoxStaysOnScreen) {
  const std::string path = "/" + std::string(150, 'd') + "/maptiles.bin";
  EXPECT_EQ(FitBoxLine("short"), "short");
  EXPECT_EQ(FitBoxLine(std::string(96, 'x')), std::string(96, 'x'));
  const std::string cut = FitBoxLine(path);
  EXPECT_EQ(cut.size(), 96u);
  EXPECT_EQ(cut.substr(0, 4), "...d");
  EXPECT_EQ(cut.substr(cut.size() - 13), "/maptiles.bin");

  FillBox(0, 0, 799, 599, 9);
  backend.Wait(5);
  Keys({kEnter});
  backend.SnapWhenLeft(1);
  EXPECT_EQ(ButtonBox({path}, {"  OK  "}), 1);
  // 98 characters: 784 pixels from x 8, so both edges are on the screen.
  EXPECT_EQ(Snap(8, 276), 0);
  EXPECT_EQ(Snap(792, 276), 0);
  EXPECT_EQ(Snap(7, 276), 9);
  EXPECT_EQ(Snap(793, 276), 9);
}

struct KeyCase {
  const char* name;
  std::vector<std::string> buttons;
  std::vector<int> keys;
  int choice;
};

class ButtonBoxKeys : public HeadlessTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ButtonBoxKeys, Choice) {
  const KeyCase& c = GetParam();
  Keys(c.keys);
  EXPECT_EQ(ButtonBox({"Question"}, c.buttons), c.choice);
}

INSTANTIATE_TEST_SUITE_P(
    EscTabEnter, ButtonBoxKeys,
    ::testing::Values(
        KeyCase{"EscSingleButton", {"  OK  "}, {kEsc}, 1},
        KeyCase{"EnterSingleButton", {"  OK  "}, {kEnter}, 1},
        KeyCase{"EscFindsCancel", {"CANCEL", " QUIT "}, {kEsc}, 1},
        KeyCase{"EscCancelBlanksAndCase", {" QUIT ", " cancel "}, {kEsc}, 2},
        KeyCase{"EscTrailingBlank", {" QUIT  ", "CANCEL "}, {kEsc}, 2},
        KeyCase{"EscLastCancelWins", {" CANCEL", "CANCEL "}, {kEsc}, 2},
        // No CANCEL among two buttons: Esc does nothing, Enter takes the focus.
        KeyCase{"EscIgnoredWithoutCancel", {" SAVE  ", "NO SAVE"}, {kEsc, kEnter}, 1},
        KeyCase{"EscIgnoredForCancelLikeWord", {" QUIT  ", "CANCELS"}, {kEsc, kEnter}, 1},
        KeyCase{"EnterTakesFirstButton", {"A", "B", "C"}, {kEnter}, 1},
        KeyCase{"TabMovesFocus", {"A", "B", "C"}, {kTab, kTab, kEnter}, 3},
        KeyCase{"SpaceMovesFocus", {"A", "B", "C"}, {kSpace, kEnter}, 2},
        KeyCase{"TabWrapsToFirst", {"A", "B", "C"}, {kTab, kTab, kTab, kEnter}, 1},
        KeyCase{"OtherKeysIgnored", {"A", "B"}, {'x', kDown, kF5, kEnter}, 1}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(ButtonBoxTest, FocusFrameFollowsTab) {
  Keys({kTab});
  backend.Wait(5);
  Keys({kEsc});
  backend.SnapWhenLeft(1);
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), 1);
  ExpectSnapRegion(286, 320, 514, 345, 3, [] {
    DrawText(329, 324, "CANCEL", 3, 4);
    DrawText(422, 324, " QUIT ", 3, 4);
    DrawBox(422, 324, 469, 339, 0);
  });
}

struct ClickCase {
  int x, y, buttons;
  int choice;   // 2 when the press misses (the focus is on button 2 then)
};

class ButtonBoxClicks : public HeadlessTest, public ::testing::WithParamInterface<ClickCase> {};

// "LeftAt329x324Chooses1".
std::string ClickName(const ::testing::TestParamInfo<ClickCase>& info) {
  const ClickCase& c = info.param;
  const char* buttons = c.buttons == 1 ? "Left" : c.buttons == 2 ? "Right" : "Both";
  return buttons + ("At" + std::to_string(c.x) + "x" + std::to_string(c.y)) +
         (c.choice == 1 ? "Chooses1" : "Misses");
}

TEST_P(ButtonBoxClicks, OnlyLeftPressesOnButtonsChoose) {
  const ClickCase& c = GetParam();
  Keys({kTab});
  backend.Wait(kSettle);
  backend.Click(c.x, c.y, c.buttons);
  Keys({kEnter});
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), c.choice);
}

INSTANTIATE_TEST_SUITE_P(
    QuitBox, ButtonBoxClicks,
    ::testing::Values(ClickCase{329, 324, 1, 1}, ClickCase{377, 340, 1, 1},  // corners, inclusive
                      ClickCase{350, 330, 2, 2},                             // right button
                      ClickCase{328, 330, 1, 2}, ClickCase{378, 330, 1, 2},  // beside it
                      ClickCase{350, 323, 1, 2}, ClickCase{350, 341, 1, 2},  // above, below
                      ClickCase{400, 280, 1, 2}),                            // on the message
    ClickName);

TEST_F(ButtonBoxTest, ClickChoosesSecondButton) {
  backend.Wait(kSettle);
  backend.Click(430, 330);
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), 2);
}

// The second click of a double click that opened the box lands on it at once:
// it must not answer. Neither does a press already held as the box opens.
TEST_F(ButtonBoxTest, PressesBeginningAsTheBoxOpensAreIgnored) {
  backend.Click(430, 330);       // early: ignored
  backend.Wait(kSettle);
  Keys({kEnter});                // so the first button is what the box gives
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), 1);

  backend.Move(430, 330);
  backend.Press();
  backend.Wait(kSettle);         // still held past the guard time: still ignored
  backend.Release();
  backend.Click(430, 330);       // a fresh press counts
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), 2);
}

TEST_F(ButtonBoxTest, KeysTypedWhileOpenDoNotReachCaller) {
  // Keys pile up while the choosing press is held; the box throws them away.
  backend.Wait(kSettle);
  backend.Move(430, 330);
  backend.Press();
  Keys({'x', 'y', kEnter});
  backend.Release();
  EXPECT_EQ(ButtonBox(kQuitLines, kQuitButtons), 2);
  EXPECT_EQ(ReadKey(), -1);
  EXPECT_EQ(MouseButtons(), 0);
}

TEST_F(ButtonBoxTest, ReadKeyCodeUpperRaisesLettersOnly) {
  Keys({'a', 'Z', '7', kUp, kShiftTab});
  std::vector<int> got;
  for (int i = 0; i < 400 && got.size() < 5; ++i) {
    int k = ReadKeyCodeUpper();
    if (k != -1) got.push_back(k);
  }
  EXPECT_EQ(got, (std::vector<int>{'A', 'Z', '7', kUp, kShiftTab}));
}

}  // namespace
