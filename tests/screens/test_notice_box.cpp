/*
 * Scripts waits, keys and mouse actions on the backend and then opens NoticeBox, which plays them
 * while it waits to be closed. The script must be complete before the call, since the call blocks.
 * SnapWhenLeft catches the box while it is open, and checks after the return cover the restored
 * screen and leftover input.
 */
#include <string>

#include "support/headless_fixture.h"
#include "screens/notice_box.h"
#include "platform/key_codes.h"

using namespace keycode;

namespace {

class NoticeBoxTest : public HeadlessTest {};

TEST_F(NoticeBoxTest, TwoLineLayoutAndMessageUsedUp) {
  // One flat colour makes everything the box draws, or leaves behind, countable as pixels other
  // than 9.
  FillBox(0, 0, 799, 599, 9);
  // The box has to be open before the Enter arrives, because keys typed earlier do not close it.
  backend.Wait(5);
  Keys({kEnter});
  backend.SnapWhenLeft(1);
  std::string message = "Right click on the tile|you wish to edit.";
  NoticeBox(message, 30);
  // The box cuts the caller's string at each bar as it goes, so the last line is what remains.
  EXPECT_EQ(message, "you wish to edit.");

  // Face (300,200)-(504,266) inside two black frames, label at (372, 246).
  EXPECT_EQ(Snap(300, 200), 3);
  EXPECT_EQ(Snap(504, 266), 3);
  EXPECT_EQ(Snap(299, 199), 0);
  EXPECT_EQ(Snap(298, 198), 0);
  EXPECT_EQ(Snap(506, 268), 0);
  EXPECT_EQ(Snap(297, 197), 9);
  EXPECT_EQ(Snap(507, 269), 9);
  EXPECT_EQ(ShownPixelsOtherThan(9), 0);
  EXPECT_TRUE(MouseShown());
  EXPECT_EQ(XmsBlocksInUse(), 0);
  ExpectSnapRegion(300, 200, 504, 266, 3, [] {
    DrawText(310, 210, "Right click on the tile", 4, -1);
    DrawText(310, 226, "you wish to edit.", 4, -1);
    DrawText(372, 246, " ANYKEY ", 3, 4);
  });
}

TEST_F(NoticeBoxTest, OneLineIsFiftyHigh) {
  FillBox(0, 0, 799, 599, 9);
  backend.Wait(5);
  Keys({kEnter});
  backend.SnapWhenLeft(1);
  std::string message = "Map saved";
  NoticeBox(message, 30);
  // 9 characters: 92 wide, 50 high; label at nearest(300 + 16) on 230.
  EXPECT_EQ(Snap(392, 250), 3);
  EXPECT_EQ(Snap(393, 251), 0);
  EXPECT_EQ(Snap(392, 253), 9);
  ExpectSnapRegion(300, 200, 392, 250, 3, [] {
    DrawText(310, 210, "Map saved", 4, -1);
    DrawText(316, 230, " ANYKEY ", 3, 4);
  });
}

TEST_F(NoticeBoxTest, KeyTypedBeforeItOpenedDoesNotCloseIt) {
  Keys({'x'});
  // Asking for a waiting key until there is one makes sure the x has arrived before the box opens.
  while (!KeyWaiting()) {
  }
  backend.Wait(200);
  backend.Wait(1);
  Keys({kEnter});
  backend.SnapWhenLeft(1);
  std::string message = "Hint";
  NoticeBox(message, 30);
  EXPECT_EQ(Snap(300, 200), 3) << "the box had closed before the Enter";
  EXPECT_EQ(ReadKey(), -1);
}

TEST_F(NoticeBoxTest, HeldButtonIsWaitedOutFirst) {
  backend.Move(400, 220);
  backend.Press();
  // The press must have taken effect before the box opens, or it would count as a new click.
  while (MouseButtons() == 0) {
  }
  backend.Wait(200);
  backend.Wait(1);
  backend.Release();
  backend.Click(10, 10);
  backend.SnapWhenLeft(4);
  std::string message = "Hint";
  NoticeBox(message, 30);
  EXPECT_EQ(Snap(300, 200), 3) << "the held button closed the box";
  EXPECT_LE(backend.StepsLeft(), 1u) << "the box closed before the click";
}

// The press that closes the box must not reach the caller (a click on the map
// after "Map saved" would paint there), nor keys typed while it is held.
TEST_F(NoticeBoxTest, ClosingPressIsWaitedOutAndKeysDropped) {
  backend.Wait(5);
  backend.Move(400, 220);
  backend.Press();
  Keys({'x', kEnter});
  backend.Release();
  std::string message = "Map saved";
  NoticeBox(message, 30);
  EXPECT_EQ(backend.StepsLeft(), 0u) << "returned while the button was still down";
  EXPECT_EQ(MouseButtons(), 0);
  EXPECT_EQ(ReadKey(), -1);
}

TEST_F(NoticeBoxTest, ClosesByItselfAfterItsSeconds) {
  struct Row {
    double seconds;
    int64_t atLeastMs;
  };
  // Nothing is queued here, so time alone can close the box. Zero seconds must still return, after
  // at least 1 ms.
  for (Row r : {Row{0.5, 500}, Row{0, 1}}) {
    int64_t start = backend.NowMs();
    std::string message = "Palette saved";
    NoticeBox(message, r.seconds);
    EXPECT_GE(backend.NowMs() - start, r.atLeastMs) << r.seconds << " s";
  }
}

}  // namespace
