// The headless backend under the started kit: when steps reach the program,
// the virtual clock, the keyboard buffer, shots and presenting on poll.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/kit.h"
#include "support/kit_fixture.h"
#include "support/replay.h"

namespace {

class Headless : public KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    headless.SetExhaustedHandler([this] { ++exhaustedCalls; });
  }

  // Polls until the pointer reaches (x, y); the number of polls it took.
  int PollsUntilPointerAt(int x, int y) {
    for (int polls = 1; polls <= 1000; ++polls) {
      MousePoll();
      if (MouseX() == x && MouseY() == y) return polls;
    }
    return -1;
  }

  int exhaustedCalls = 0;
};

TEST_F(Headless, EachStepWaitsForTenPolls) {
  headless.Move(5, 6);
  headless.Move(7, 8);
  for (int i = 0; i < 9; ++i) MousePoll();
  EXPECT_EQ(MouseX(), 0);
  MousePoll();
  EXPECT_EQ(MouseX(), 5);
  EXPECT_EQ(MouseY(), 6);
  // Any input call counts as a poll.
  for (int i = 0; i < 9; ++i) KeyWaiting();
  MousePoll();
  EXPECT_EQ(MouseX(), 7);
  EXPECT_EQ(headless.PollCount(), 20);
}

TEST_F(Headless, ClickIsSeenDownThenUp) {
  headless.Click(100, 200, 2);
  std::vector<int> seen;
  for (int i = 0; i < 40; ++i) {
    const int b = MouseButtons();
    if (seen.empty() || seen.back() != b) seen.push_back(b);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 2, 0}));
  MousePoll();
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 200);
}

TEST_F(Headless, APressIsReadWhereItHappened) {
  MousePoll();
  headless.Move(100, 200);
  headless.Press(1);
  // A loop that watches only the buttons, as a menu does before it reads
  // where the press was: the position must be as current as the buttons.
  while (MouseButtons() == 0) ASSERT_LT(headless.PollCount(), 100);
  EXPECT_EQ(MouseX(), 100);
  EXPECT_EQ(MouseY(), 200);
}

TEST_F(Headless, PressAddsButtonsReleaseClearsAll) {
  headless.Press(1);
  headless.Press(2);
  headless.Release();
  std::vector<int> seen;
  for (int i = 0; i < 40; ++i) {
    const int b = MouseButtons();
    if (seen.empty() || seen.back() != b) seen.push_back(b);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 0}));
}

TEST_F(Headless, ClockIsVirtualAndWaitHoldsTheNextStep) {
  const double t0 = ClockSeconds();
  EXPECT_DOUBLE_EQ(t0, 0.001);
  headless.Wait(500);
  headless.Key('x');
  while (!KeyWaiting()) ASSERT_LT(headless.NowMs(), 5000);
  // The wait is applied at the 10th poll, the key 500 ms later.
  EXPECT_EQ(headless.NowMs(), 510);
  EXPECT_DOUBLE_EQ(ClockSeconds(), 0.511);
}

TEST_F(Headless, KeysTypedAheadWaitInTheBuffer) {
  headless.Type("ab");
  headless.Key(1072);
  headless.Wait(0);
  for (int i = 0; i < 40; ++i) MousePoll();
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_EQ(ReadKey(), 1072);
  EXPECT_EQ(ReadKey(), -1);
  EXPECT_FALSE(KeyWaiting());
}

TEST_F(Headless, CtrlIsBitTwoOfTheShiftState) {
  headless.Ctrl(true);
  headless.Ctrl(false);
  std::vector<int> seen;
  for (int i = 0; i < 30; ++i) {
    const int s = KeyShiftState();
    if (seen.empty() || seen.back() != s) seen.push_back(s);
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 4, 0}));
}

// A key read after Shift or Ctrl went up still knows they were held.
TEST_F(Headless, KeysTypedAheadKeepTheShiftStateOfTheirPress) {
  headless.Shift(true);
  headless.Key(26);
  headless.Shift(false);
  headless.Ctrl(true);
  headless.Key(25);
  headless.Ctrl(false);
  headless.Key('z');
  headless.Wait(0);
  for (int i = 0; i < 80; ++i) MousePoll();
  EXPECT_EQ(KeyShiftState(), 0);
  const std::pair<int, int> expected[] = {{26, 2}, {25, 4}, {'z', 0}};
  for (const auto& [code, shiftState] : expected) {
    EXPECT_EQ(ReadKey(), code);
    EXPECT_EQ(ShiftStateOfLastKey(), shiftState) << code;
  }
}

TEST_F(Headless, RunningOutCallsTheHandlerOnceAfterTheLastStepHadItsPolls) {
  headless.Key('q');
  for (int i = 0; i < 19; ++i) MousePoll();
  EXPECT_EQ(exhaustedCalls, 0);
  MousePoll();
  EXPECT_EQ(exhaustedCalls, 1);
  for (int i = 0; i < 30; ++i) MousePoll();
  EXPECT_EQ(exhaustedCalls, 1);
  EXPECT_EQ(ReadKey(), 'q');
}

TEST_F(Headless, EndDropsTheRest) {
  headless.Key('a');
  headless.End();
  headless.Key('b');
  for (int i = 0; i < 40; ++i) MousePoll();
  EXPECT_EQ(exhaustedCalls, 1);
  EXPECT_EQ(headless.StepsLeft(), 0u);
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EQ(ReadKey(), -1);
}

TEST_F(Headless, ShotIsTheShownPageWithPaletteAndNoPointer) {
  SetPaletteEntry(9, 63, 10, 0);
  SetActivePage(1);
  FillBox(0, 0, 799, 599, 9);  // hidden page: must not appear
  SetActivePage(0);
  FillBox(0, 0, 799, 599, 0);
  FillBox(10, 20, 10, 20, 9);
  MouseSetPos(10, 20);
  MouseShow();
  const std::string folder = FreshFolder("headless_shot");
  const std::string file = folder + "/s.bmp";
  headless.Shot(file);
  for (int i = 0; i < 10; ++i) MousePoll();

  EXPECT_EQ(ReadBytes(file).size(), 481078u);
  Picture p;
  ASSERT_TRUE(ReadBmp8(file, p));
  EXPECT_EQ(p.width, 800);
  EXPECT_EQ(p.height, 600);
  EXPECT_EQ(PixelAt(p, 10, 20), 9);
  EXPECT_EQ(PixelAt(p, 11, 21), 0) << "the pointer must not be in the shot";
  EXPECT_EQ(PixelAt(p, 0, 0), 0);
  EXPECT_EQ(p.palette[9][0], 255);
  EXPECT_EQ(p.palette[9][1], 41);
  EXPECT_EQ(p.palette[9][2], 0);
}

TEST_F(Headless, PresentsOnPollOnlyWhenTheScreenChanged) {
  headless.Wait(1000);
  MousePoll();
  const int first = headless.PresentCount();
  MousePoll();
  EXPECT_EQ(headless.PresentCount(), first) << "nothing changed";
  FillBox(0, 0, 3, 3, 5);  // drawing page is the shown page
  KeyWaiting();
  EXPECT_EQ(headless.PresentCount(), first + 1);
  SetActivePage(1);
  FillBox(0, 0, 3, 3, 6);  // hidden page
  ReadKey();
  EXPECT_EQ(headless.PresentCount(), first + 1);
  MouseShow();
  ClockSeconds();
  EXPECT_EQ(headless.PresentCount(), first + 2);
  MouseSetPos(50, 50);  // a shown pointer that moves needs a present
  MouseButtons();
  EXPECT_EQ(headless.PresentCount(), first + 3);
  MouseHide();
  MouseSetPos(60, 60);  // a hidden one does not
  MouseButtons();
  EXPECT_EQ(headless.PresentCount(), first + 4);  // for the hide itself
  KeyShiftState();
  EXPECT_EQ(headless.PresentCount(), first + 4);
}

TEST_F(Headless, MouseLimitClampsAndSetPosMovesThePointer) {
  MouseLimit(300, 250, 100, 50);  // corners in either order
  headless.Move(10, 590);
  EXPECT_EQ(PollsUntilPointerAt(100, 250), 10);
  headless.Move(200, 100);
  EXPECT_EQ(PollsUntilPointerAt(200, 100), 10);
  MouseSetPos(700, 700);
  EXPECT_EQ(MouseX(), 300);
  EXPECT_EQ(MouseY(), 250);
  MouseLimit(0, 0, 799, 599);
  MouseSetPos(395, 320);
  MousePoll();
  EXPECT_EQ(MouseX(), 395) << "the warp must reach the backend, or the next poll undoes it";
  EXPECT_EQ(MouseY(), 320);
}

}  // namespace

namespace {

using KitFixture = KitTest;

TEST_F(KitFixture, InputRunningOutEndsTheTestLoudly) {
  EXPECT_EXIT(
      {
        for (;;) MousePoll();
      },
      ::testing::ExitedWithCode(3), "test input ran out");
}

}  // namespace
