// The numbering parameter dialog, driven with queued keys on a started kit.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/map_data.h"
#include "screens/coord_dialogs.h"
#include "support/kit_fixture.h"
#include "support/replay.h"

namespace {

// Drives the numbering parameter dialog and the grain box by queuing keys before the call that
// opens them, so each call plays its whole script and returns. CoordDialogTest supplies the
// started kit and the State that the dialogs change in place. Table rows check the five stored
// values, two tests also queue screenshots to read the dialog's text afterwards, and the last one
// watches the draw page flip.
constexpr int kBackspace = 8, kTab = 9, kEnter = 13, kEsc = 27;
constexpr int kHome = 1071, kUp = 1072, kEnd = 1079, kDown = 1080;

using Params = std::array<int16_t, 6>;

class CoordDialogTest : public KitTest {
 protected:
  // The base SetUp has to be called by hand because this override replaces it. The block holds
  // 480000 bytes, 800 x 600 at one byte a pixel.
  void SetUp() override {
    KitTest::SetUp();
    s.ScreenXms = XmsAlloc(480000);
    SetBlankMap(s);   // 32 x 24, parameters (0, 100, 0, 0, 1)
  }
  void Keys(const std::vector<int>& keys) {
    for (int k : keys) Input().Key(k);
  }
  // Keeps the dialog from running out of input; it must return long before.
  void Guard() { Input().Wait(1000000); }

  State s;
};

// The parameters sit at indexes 1 to 5 of the expected array; index 0 stays 0 in every row. The
// keys end in d to keep the edits or c to drop them, since Enter only moves to the next value.
struct Edit {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<int> keys;
  Params expected;
};

class CoordEditTest : public CoordDialogTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(CoordEditTest, KeysChangeTheParameters) {
  Keys(GetParam().keys);
  Guard();
  EditCoordParams(s, s.CoordParams);
  EXPECT_EQ(s.CoordParams, GetParam().expected);
}

// A digit counts only once a field is open: Esc opens it empty, Backspace opens it with the last
// character gone. So Down, Backspace, 5 turns 100 into 10 and then 105, while Down, 5 leaves 100.
// Leaving by Up stores the value as Enter does: the 9 lands in value 3 before the 6 goes to value
// 2.
INSTANTIATE_TEST_SUITE_P(
    Keys, CoordEditTest,
    ::testing::Values(
        Edit{"EscEmptiesThenDigits", {kEsc, '7', kEnter, 'd'}, {0, 7, 100, 0, 0, 1}},
        Edit{"UpOnFirstSelectsFifth", {kUp, kEsc, '7', kEnter, 'D'}, {0, 0, 100, 0, 0, 7}},
        Edit{"EnterOnFifthSelectsFirst", {kEnd, kEsc, '4', kEnter, kEsc, '8', kEnter, 'd'},
             {0, 8, 100, 0, 0, 4}},
        Edit{"DownOnFifthWraps", {kEnd, kDown, kEsc, '3', kEnter, 'd'}, {0, 3, 100, 0, 0, 1}},
        Edit{"HomeSelectsFirst", {kDown, kDown, kHome, kEsc, '5', kEnter, 'd'}, {0, 5, 100, 0, 0, 1}},
        Edit{"UpInTheFieldMovesUp", {kDown, kDown, kEsc, '9', kUp, kEsc, '6', kEnter, 'd'},
             {0, 0, 6, 9, 0, 1}},
        Edit{"BackspaceDropsTheLastCharacter", {kDown, kBackspace, '5', kEnter, 'd'},
             {0, 0, 105, 0, 0, 1}},
        Edit{"MinusOnlyOpensAFullField", {kDown, '-', '5', kEnter, 'd'}, {0, 0, 100, 0, 0, 1}},
        Edit{"NegativeValue", {kDown, kEsc, '-', '5', kEnter, 'd'}, {0, 0, -5, 0, 0, 1}},
        Edit{"LoneMinusIsZero", {kDown, kEsc, '-', kEnter, 'd'}, {0, 0, 0, 0, 0, 1}},
        Edit{"EmptyIsZero", {kDown, kEsc, kEnter, 'd'}, {0, 0, 0, 0, 0, 1}},
        Edit{"DigitsOutsideAFieldChangeNothing", {kDown, '5', 'x', kEnter, 'd'},
             {0, 0, 100, 0, 0, 1}},
        Edit{"CancelRestoresAllFive",
             {kEsc, '1', kEnter, kEsc, '2', kEnter, kEsc, '3', kEnter, 'c'}, {0, 0, 100, 0, 0, 1}},
        Edit{"UpperCaseCancel", {kEnd, kEsc, '9', kEnter, 'C'}, {0, 0, 100, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<Edit>& row) { return std::string(row.param.name); });

TEST_F(CoordDialogTest, PreviewsFollowTheLastEditAndTheScreenComesBack) {
  const std::string shot =
      (std::filesystem::path(FreshFolder("coord_dialog")) / "shot.bmp").string();
  const std::string before = shot + ".before.bmp";
  FillBox(0, 0, 799, 599, 9);
  // Copies the pixels, 800 x 600 bytes, so the comparison at the end is with the page as it was
  // before the dialog drew on it.
  std::vector<uint8_t> page(PagePixels(ActiveDrawPage()), PagePixels(ActiveDrawPage()) + 480000);
  // Queued ahead of the keys, so it catches the dialog before the first edit.
  Input().Shot(before);
  Keys({kEsc, '1', '0', '0', kEnter});   // Prime Offset 100, selection moves on
  Input().Shot(shot);
  Keys({'d'});
  Guard();
  EditCoordParams(s, s.CoordParams);

  Picture p0, p1;
  ASSERT_TRUE(ReadBmp8(before, p0));
  ASSERT_TRUE(ReadBmp8(shot, p1));
  EXPECT_TRUE(TextShownAt(p0, 320, 208, "Edit Parameters For", 4, 3));
  EXPECT_TRUE(TextShownAt(p0, 330, 320, "Column Multi +/-1:", 4, 3));
  // Characters are 8 pixels wide, so the prompt is checked in pieces: six characters from 330 put
  // D at 378, and seven from 386 put C at 442. The two key letters have their own colour.
  EXPECT_TRUE(TextShownAt(p0, 330, 350, "Press ", 4, 0));
  EXPECT_TRUE(TextShownAt(p0, 386, 350, "ONE or ", 4, 0));
  EXPECT_TRUE(TextShownAt(p0, 450, 350, "ancel", 4, 0));
  EXPECT_TRUE(TextShownAt(p0, 378, 350, "D", 3, 0));
  EXPECT_TRUE(TextShownAt(p0, 442, 350, "C", 3, 0));
  EXPECT_TRUE(TextShownAt(p0, 480, 256, "   0", 4, 0));   // value 1 selected
  EXPECT_TRUE(TextShownAt(p0, 480, 272, " 100", 4, 3));
  EXPECT_TRUE(TextShownAt(p0, 510, 350, "0000", 4, 0));
  // The last cell of the 32 x 24 map, row 23 and column 31: 23 * 100 + 31 = 2331. With the offset
  // of 100 it becomes 2431 in the second shot.
  EXPECT_TRUE(TextShownAt(p0, 550, 350, "2331", 4, 0));

  EXPECT_TRUE(TextShownAt(p1, 480, 256, " 100", 4, 3));
  EXPECT_TRUE(TextShownAt(p1, 480, 272, " 100", 4, 0));   // value 2 selected now
  EXPECT_TRUE(TextShownAt(p1, 510, 350, "0100", 4, 0));
  EXPECT_TRUE(TextShownAt(p1, 550, 350, "2431", 4, 0));

  EXPECT_EQ(s.CoordParams[1], 100);
  std::vector<uint8_t> after(PagePixels(ActiveDrawPage()), PagePixels(ActiveDrawPage()) + 480000);
  EXPECT_TRUE(page == after);
}

TEST_F(CoordDialogTest, ValuesFromAFileShowTheirLastFourCharacters) {
  const std::string shot =
      (std::filesystem::path(FreshFolder("coord_dialog_wide")) / "shot.bmp").string();
  // Both values are five characters long, one more than the field shows, so -1234 loses its minus
  // sign on screen.
  s.CoordParams = {0, -1234, 12345, 0, 0, 1};
  Input().Shot(shot);
  Keys({'d'});
  Guard();
  EditCoordParams(s, s.CoordParams);

  Picture p;
  ASSERT_TRUE(ReadBmp8(shot, p));
  EXPECT_TRUE(TextShownAt(p, 480, 256, "1234", 4, 0));
  EXPECT_TRUE(TextShownAt(p, 480, 272, "2345", 4, 3));
  EXPECT_EQ(s.CoordParams[1], -1234);   // the stored values stay
  EXPECT_EQ(s.CoordParams[2], 12345);
}

// The grain box has no cancel, so Esc leaves it open; every choice redraws the
// view, one that keeps the grain too. Rows run in turn on the same queue, so a
// key left over by one row would spoil the next.
TEST_F(CoordDialogTest, GrainBoxSetsTheGrainAndAlwaysRedraws) {
  struct Row {
    const char* name;
    int before;
    std::vector<int> keys;
    int after;
  };
  const Row rows[] = {
      {"Esc, then ACROSS", -1, {kEsc, kEnter}, 0},
      {"UP-DOWN kept", -1, {kTab, kEnter}, -1},
      {"UP-DOWN from ACROSS", 0, {kTab, kEnter}, -1},
      {"a non-zero grain from a file becomes -1", 5, {kTab, kEnter}, -1},
  };
  for (const Row& r : rows) {
    s.MapGrain = r.before;
    // Saved before the call because a redraw switches the active page between 0 and 1. Where the
    // grain stays -1, this flip is the only sign that the redraw happened.
    const int page = s.ActivePage;
    Keys(r.keys);
    SelectMapGrain(s);
    EXPECT_EQ(s.MapGrain, r.after) << r.name;
    EXPECT_EQ(s.ActivePage, page ^ 1) << r.name << ": the view was not redrawn";
    EXPECT_EQ(ShownPage(), s.ActivePage) << r.name;
  }
}

}  // namespace
