// Memory blocks and image arrays: sizes, handles, layout and clipped copies.
#include <cstring>

#include "support/kit_unit_fixture.h"

namespace {

using namespace kit_tests;

using KitMemory = KitUnitTest;

// Fills the drawing page with a pattern that differs at every nearby pixel.
void PaintPattern() {
  // Neighbours differ by 7 across and 13 down, so a copy shifted by one pixel is noticed. SetPixel
  // obeys the clip, so the whole screen must be open when this is called. PatternAt repeats the
  // formula and has to change with it.
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) SetPixel(x, y, (x * 7 + y * 13) & 0xFF);
}
int PatternAt(int x, int y) { return (x * 7 + y * 13) & 0xFF; }

// The size is (asked / 1024 + 1) * 1024: 480000 gives 469 * 1024 = 480256, and an exact 1024 still
// goes up to 2048.
TEST_F(KitMemory, BlockSizeIsWholeKilobytesAboveTheRequest) {
  struct Case { int32_t asked, bytes; };
  for (Case c : {Case{480000, 480256}, Case{40010, 40960}, Case{0, 1024}, Case{1023, 1024},
                 Case{1024, 2048}, Case{2510, 3072}}) {
    int h = XmsAlloc(c.asked);
    EXPECT_EQ(XmsBlockSize(h), c.bytes) << c.asked;
    XmsFree(h);
  }
}

TEST_F(KitMemory, HandlesAreTheLowestFreeNumbers) {
  EXPECT_EQ(XmsPresent(), -1);
  int a = XmsAlloc(10), b = XmsAlloc(10), c = XmsAlloc(10);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(c, 3);
  EXPECT_EQ(XmsBlocksInUse(), 3);
  XmsFree(b);
  EXPECT_EQ(XmsBlockSize(b), 0);
  EXPECT_EQ(XmsBlocksInUse(), 2);
  // The new block takes the gap left by b instead of number 4, and 5000 bytes become 5 * 1024 =
  // 5120.
  EXPECT_EQ(XmsAlloc(5000), 2);
  EXPECT_EQ(XmsBlockSize(2), 5120);
  XmsFree(0);  // ignored
  XmsFree(1);
  XmsFree(1);  // already free: ignored
  EXPECT_EQ(XmsBlocksInUse(), 2);
  // Asking for the size of a handle not in use answers 0, where saving or restoring through one
  // ends the program.
  EXPECT_EQ(XmsBlockSize(0), 0);
  EXPECT_EQ(XmsBlockSize(99), 0);
}

TEST(KitMemoryNoXms, NoDriverAnswersZero) {
  NullBackend backend;
  // There is no fixture here, so the test starts and stops the kit itself; passing true makes
  // XmsPresent answer 0 instead of -1.
  KitStart(&backend, true);
  EXPECT_EQ(XmsPresent(), 0);
  KitStop();
}

TEST_F(KitMemory, RectangleRoundTripsWithCornersInAnyOrder) {
  PaintPattern();
  int h = XmsAlloc(100);
  SaveRectToXms(52, 33, 40, 30, h);  // 13 x 4, reversed corners
  ClearClipArea(0);
  RestoreRectFromXms(300, 400, h);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 13; ++x) ASSERT_EQ(Px(300 + x, 400 + y), PatternAt(40 + x, 30 + y));
  EXPECT_EQ(Px(313, 400), 0);
  EXPECT_EQ(Px(300, 404), 0);
}

TEST_F(KitMemory, SaveClipsAtTheScreenEdgeAndRestoreKeepsThePlace) {
  PaintPattern();
  int h = XmsAlloc(1000);
  SaveRectToXms(-3, -2, 4, 5, h);  // only 0..4 x 0..5 lies on the screen
  ClearClipArea(0);
  RestoreRectFromXms(100, 100, h);
  // Drawn where that part was relative to the corner given: (103, 102).
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 5; ++x) ASSERT_EQ(Px(103 + x, 102 + y), PatternAt(x, y));
  EXPECT_EQ(Px(102, 102), 0);
  EXPECT_EQ(Px(108, 102), 0);
  EXPECT_EQ(Px(103, 108), 0);

  // The right and bottom edges clip the same way, without an offset.
  PaintPattern();
  // Columns 795 to 799 and rows 596 to 599 are kept, a piece of 5 x 4.
  SaveRectToXms(795, 596, 810, 620, h);
  ClearClipArea(0);
  RestoreRectFromXms(0, 0, h);
  EXPECT_EQ(Px(4, 3), PatternAt(799, 599));
  EXPECT_EQ(Px(5, 3), 0);
  EXPECT_EQ(Px(4, 4), 0);
}

TEST_F(KitMemory, RestoreIsClippedToTheClipRectangleAndTheScreen) {
  PaintPattern();
  int h = XmsAlloc(100);
  SaveRectToXms(10, 10, 19, 19, h);
  ClearClipArea(0);
  RestoreRectFromXms(796, 597, h);  // 4 x 3 of it on the screen
  EXPECT_EQ(Px(796, 597), PatternAt(10, 10));
  EXPECT_EQ(Px(799, 599), PatternAt(13, 12));

  ClearClipArea(0);
  // (0, 0) shows column 5, row 8 of the saved piece, which came from (15, 18).
  RestoreRectFromXms(-5, -8, h);
  EXPECT_EQ(Px(0, 0), PatternAt(15, 18));
  EXPECT_EQ(Px(4, 1), PatternAt(19, 19));
  EXPECT_EQ(Px(5, 0), 0);

  ClearClipArea(0);
  SetClip(102, 103, 105, 200);
  // The clip cuts the piece without moving it: (102, 103) still gets its column 2, row 3.
  RestoreRectFromXms(100, 100, h);
  SetClip(0, 0, 800, 600);
  EXPECT_EQ(Px(101, 103), 0);
  EXPECT_EQ(Px(102, 102), 0);
  EXPECT_EQ(Px(102, 103), PatternAt(12, 13));
  EXPECT_EQ(Px(104, 109), PatternAt(14, 19));
  EXPECT_EQ(Px(105, 103), 0);
}

TEST_F(KitMemory, WholeScreenFitsTheScreenBlock) {
  PaintPattern();
  int h = XmsAlloc(480000);
  // Without that clipping, 801 x 601 = 481401 bytes would not fit the block's 480256.
  SaveRectToXms(0, 0, 800, 600, h);  // one past the screen: clipped to 800 x 600
  SetActivePage(1);
  RestoreRectFromXms(0, 0, h);
  EXPECT_EQ(std::memcmp(PagePixels(0), PagePixels(1), kScreenW * kScreenH), 0);
}

TEST_F(KitMemory, BlockMisuseIsFatal) {
  // EXPECT_EXIT runs its statement in a child process, so the calls inside it leave this block
  // alone; that is why h still has nothing saved at the restore check. 33 x 32 = 1056 bytes are
  // too many for the block, while the 32 x 32 saved at the end fill it exactly.
  int h = XmsAlloc(100);  // 1024 bytes
  EXPECT_EXIT(XmsAlloc(-1), testing::ExitedWithCode(3), "negative size");
  EXPECT_EXIT(SaveRectToXms(0, 0, 32, 31, h), testing::ExitedWithCode(3), "does not fit");
  EXPECT_EXIT(SaveRectToXms(0, 0, 1, 1, h + 1), testing::ExitedWithCode(3), "bad extended-memory handle");
  EXPECT_EXIT(SaveRectToXms(0, 0, 1, 1, 0), testing::ExitedWithCode(3), "bad extended-memory handle");
  EXPECT_EXIT(RestoreRectFromXms(0, 0, h), testing::ExitedWithCode(3), "nothing was saved");
  EXPECT_EXIT(XmsFree(-4), testing::ExitedWithCode(3), "bad extended-memory handle");
  SaveRectToXms(0, 0, 31, 31, h);  // exactly 1024 bytes fit
  XmsFree(h);
  EXPECT_EXIT(RestoreRectFromXms(0, 0, h), testing::ExitedWithCode(3), "bad extended-memory handle");
}

TEST_F(KitMemory, ImageArrayLayoutIsTwoPixelsAWordLowByteFirst) {
  const int values[2][3] = {{1, 2, 3}, {4, 5, 0xF6}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(20 + x, 30 + y, values[y][x]);
  std::vector<int16_t> image;
  // The first two words hold width - 1 and height - 1; the 6 pixels then take 3 words, 5 in all.
  GetImage(20, 30, 22, 31, image);
  ASSERT_EQ(image.size(), 5u);
  EXPECT_EQ(image[0], 2);
  EXPECT_EQ(image[1], 1);
  EXPECT_EQ(static_cast<uint16_t>(image[2]), 0x0201);
  EXPECT_EQ(static_cast<uint16_t>(image[3]), 0x0403);  // rows run on without padding
  // 0xF605 does not fit a positive int16_t, so without the cast the word would compare as a
  // negative number.
  EXPECT_EQ(static_cast<uint16_t>(image[4]), 0xF605);

  // A larger array keeps its size; the words past the image stay as they were.
  std::vector<int16_t> big(10, 77);
  GetImage(22, 31, 20, 30, big);
  EXPECT_EQ(big.size(), 10u);
  EXPECT_EQ(std::vector<int16_t>(big.begin(), big.begin() + 5), image);
  EXPECT_EQ(big[5], 77);
}

TEST_F(KitMemory, ImageArrayRoundTripsAndPutImageIsClipped) {
  PaintPattern();
  std::vector<int16_t> image;
  GetImage(100, 200, 106, 204, image);  // 7 x 5: an odd pixel count
  ClearClipArea(0);
  PutImage(300, 300, image);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(Px(300 + x, 300 + y), PatternAt(100 + x, 200 + y));
  EXPECT_EQ(Px(307, 300), 0);
  EXPECT_EQ(Px(300, 305), 0);

  ClearClipArea(0);
  SetClip(0, 0, 798, 600);
  PutImage(795, 597, image);
  // The first pixel on the screen is column 3, row 2 of the image, which is (103, 202) of the
  // pattern.
  PutImage(-3, -2, image);
  EXPECT_EQ(Px(797, 597), PatternAt(102, 200));
  EXPECT_EQ(Px(798, 597), 0);
  EXPECT_EQ(Px(797, 599), PatternAt(102, 202));
  EXPECT_EQ(Px(0, 0), PatternAt(103, 202));
  EXPECT_EQ(Px(3, 2), PatternAt(106, 204));
  EXPECT_EQ(Px(4, 0), 0);
}

TEST_F(KitMemory, GetImageClipsToTheScreen) {
  PaintPattern();
  std::vector<int16_t> image;
  // Columns 790 to 799 and rows 590 to 599 remain. The size words describe this clipped piece, 10
  // - 1 each way, and its 100 pixels take 50 words.
  GetImage(790, 590, 809, 609, image);
  EXPECT_EQ(image[0], 9);
  EXPECT_EQ(image[1], 9);
  EXPECT_EQ(image.size(), 2u + 50u);
  EXPECT_EQ(image[2] & 0xFF, PatternAt(790, 590));
}

TEST_F(KitMemory, ImageArrayShorterThanItsHeaderIsFatal) {
  // Both size words are needed to work out how many pixel words must follow; the 4 x 4 image below
  // would need 8.
  EXPECT_EXIT(PutImage(0, 0, std::vector<int16_t>{3}), testing::ExitedWithCode(3), "size words");
  // Claims 4 x 4 pixels but holds only 2 words of them.
  EXPECT_EXIT(PutImage(0, 0, std::vector<int16_t>{3, 3, 0, 0}), testing::ExitedWithCode(3),
              "too short");
}

}  // namespace
