// Clipping, boxes, lines, pixels, text, pages and the change tracking under them.
#include <algorithm>
#include <cstring>

#include "support/kit_unit_fixture.h"
#include "platform/kit_font.h"
#include "platform/kit_internal.h"

namespace {

using namespace kit_tests;

using KitDraw = KitUnitTest;

TEST_F(KitDraw, ClipUpperBoundsAreExclusive) {
  SetClip(10, 20, 30, 40);
  ClearClipArea(5);
  EXPECT_EQ(CountColour(5), 20 * 20);
  EXPECT_EQ(Px(10, 20), 5);
  EXPECT_EQ(Px(29, 39), 5);
  EXPECT_EQ(Px(30, 39), 0);
  EXPECT_EQ(Px(29, 40), 0);
  EXPECT_EQ(Px(9, 20), 0);
  EXPECT_EQ(Px(10, 19), 0);

  // Every drawing call honours it.
  FillBox(0, 0, 799, 599, 6);
  DrawLine(0, 30, 799, 30, 7, -1);
  SetPixel(30, 30, 8);
  DrawText(0, 20, "WWWWWWWW", 9, 9);
  EXPECT_EQ(CountColour(5) + CountColour(6) + CountColour(7) + CountColour(9), 400);
  EXPECT_EQ(Px(30, 30), 0);
}

TEST_F(KitDraw, ClipIsIntersectedWithTheScreen) {
  SetClip(-50, -50, 5000, 5000);
  FillBox(-100, -100, 10000, 10000, 3);
  EXPECT_EQ(CountColour(3), kScreenW * kScreenH);
  SetClip(0, 0, 800, 600);
  DrawLine(-20, 300, 820, 300, 4, -1);
  EXPECT_EQ(CountColour(4), 800);
  EXPECT_EQ(GetPixel(-1, 0), -1);
  EXPECT_EQ(GetPixel(800, 0), -1);
  EXPECT_EQ(GetPixel(0, 600), -1);
  EXPECT_EQ(GetPixel(799, 599), 3);

  SetClip(30, 30, 10, 10);  // reversed: nothing can be drawn
  ClearClipArea(9);
  FillBox(0, 0, 799, 599, 9);
  EXPECT_EQ(CountColour(9), 0);
}

TEST_F(KitDraw, BoxesIncludeBothCornersInAnyOrder) {
  struct Corners { int x1, y1, x2, y2; };
  for (Corners c : {Corners{5, 7, 8, 10}, Corners{8, 10, 5, 7}, Corners{8, 7, 5, 10},
                    Corners{5, 10, 8, 7}}) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    ClearClipArea(0);
    FillBox(c.x1, c.y1, c.x2, c.y2, 2);
    EXPECT_EQ(CountColour(2), 4 * 4);
    EXPECT_EQ(Px(5, 7), 2);
    EXPECT_EQ(Px(8, 10), 2);

    ClearClipArea(0);
    DrawBox(c.x1, c.y1, c.x2, c.y2, 3);
    EXPECT_EQ(CountColour(3), 12);  // the 4 x 4 ring
    EXPECT_EQ(Px(5, 7), 3);
    EXPECT_EQ(Px(8, 10), 3);
    EXPECT_EQ(Px(5, 10), 3);
    EXPECT_EQ(Px(6, 8), 0);
    EXPECT_EQ(Px(7, 9), 0);
  }
  ClearClipArea(0);
  DrawBox(4, 4, 4, 4, 1);  // one pixel
  EXPECT_EQ(CountColour(1), 1);
}

TEST_F(KitDraw, LinesReachBothEndsInEveryDirection) {
  struct Line { int x1, y1, x2, y2; };
  for (Line l : {Line{10, 10, 40, 10}, Line{40, 10, 10, 10}, Line{10, 10, 10, 40},
                 Line{10, 40, 10, 10}, Line{10, 10, 40, 22}, Line{40, 22, 10, 10},
                 Line{10, 10, 22, 40}, Line{22, 40, 10, 10}, Line{10, 40, 40, 10},
                 Line{10, 10, 40, 40}, Line{7, 7, 7, 7}}) {
    SCOPED_TRACE(testing::Message() << l.x1 << "," << l.y1 << " - " << l.x2 << "," << l.y2);
    ClearClipArea(0);
    DrawLine(l.x1, l.y1, l.x2, l.y2, 6, -1);
    EXPECT_EQ(Px(l.x1, l.y1), 6);
    EXPECT_EQ(Px(l.x2, l.y2), 6);
    // One pixel for each step along the longer axis: no gaps, no doubles.
    int steps = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
    EXPECT_EQ(CountColour(6), steps + 1);
    bool steep = std::abs(l.y2 - l.y1) > std::abs(l.x2 - l.x1);
    for (int i = 0; i <= steps; ++i) {
      int along = (steep ? std::min(l.y1, l.y2) : std::min(l.x1, l.x2)) + i;
      int hits = 0;
      for (int j = 0; j < 60; ++j) hits += (steep ? Px(j, along) : Px(along, j)) == 6;
      EXPECT_EQ(hits, 1) << "at " << along;
    }
  }
}

// The pixels of a 32-pixel line from x = x1 towards x2 as a string of 0/1,
// in drawing order.
std::string PatternRun(int x1, int x2, int pattern) {
  ClearClipArea(0);
  DrawLine(x1, 50, x2, 50, 1, pattern);
  std::string s;
  int dir = x1 <= x2 ? 1 : -1;
  for (int x = x1;; x += dir) {
    s += Px(x, 50) == 1 ? '1' : '0';
    if (x == x2) break;
  }
  return s;
}

TEST_F(KitDraw, LinePatternStartsAtTheFirstPixelWithBit15) {
  struct Case { int pattern; const char* pixels; };
  for (Case c : {Case{0xF0F0, "11110000111100001111000011110000"},
                 Case{static_cast<int16_t>(0xF0F0), "11110000111100001111000011110000"},
                 Case{0x8000, "10000000000000001000000000000000"},
                 Case{0x0001, "00000000000000010000000000000001"},
                 Case{0xCCCC, "11001100110011001100110011001100"},
                 Case{-1, "11111111111111111111111111111111"},
                 Case{0xFFFF, "11111111111111111111111111111111"},
                 Case{0, "00000000000000000000000000000000"}}) {
    SCOPED_TRACE(testing::Message() << std::hex << c.pattern);
    EXPECT_EQ(PatternRun(100, 131, c.pattern), c.pixels);
    EXPECT_EQ(PatternRun(131, 100, c.pattern), c.pixels);  // from the first end point
  }
}

TEST_F(KitDraw, ClippedPatternLineKeepsItsPhase) {
  SetClip(104, 0, 800, 600);
  DrawLine(100, 50, 115, 50, 1, 0xF0F0);
  std::string s;
  for (int x = 100; x <= 115; ++x) s += Px(x, 50) == 1 ? '1' : '0';
  EXPECT_EQ(s, "0000000011110000");
}

// Lines from a damaged map's numbers can be tens of thousands of pixels long;
// only the part inside the clip is walked, and it lies where the line does.
TEST_F(KitDraw, VeryLongLinesAreCutToTheClip) {
  SetClip(10, 100, 780, 540);
  DrawLine(400 - 40000, 300 - 30000, 400 + 40000, 300 + 30000, 5, -1);  // slope 3/4
  EXPECT_EQ(Px(400, 300), 5);
  EXPECT_EQ(Px(404, 303), 5);
  EXPECT_EQ(Px(400, 301), 0);
  EXPECT_EQ(Px(9, 6), 0);         // outside the clip
  int onRow = 0;
  for (int x = 0; x < 800; ++x) onRow += Px(x, 300) == 5;
  EXPECT_GE(onRow, 1);
  EXPECT_LE(onRow, 2);
  // Wholly outside: nothing at all.
  DrawLine(-90000, 700, 90000, 650, 6, -1);
  for (int x = 0; x < 800; x += 7) EXPECT_EQ(Px(x, 599), 0);
}

TEST_F(KitDraw, ShiftedLinesDrawTheSamePixelsAsTheLinesOneByOne) {
  const struct {
    int x1, y1, x2, y2;
    bool shiftX;
    int from, to;
  } cases[] = {
      {100, 200, 160, 200, false, -2, 2},   // level river side
      {300, 150, 300, 230, true, -1, 1},    // upright road
      {400, 300, 430, 240, true, -2, 2},    // steep, up and right
      {500, 300, 420, 330, false, -1, 1},   // shallow, down and left
      {15, 110, -30, 60, true, -2, 2},      // cut by the clip's corner
      {770, 530, 790, 545, false, -1, 1},   // past the clip's lower right
      {400, 300, 400 + 40000, 300 + 30000, true, -1, 1},  // long: cut to the clip
  };
  SetClip(10, 100, 780, 540);
  for (const auto& c : cases) {
    SetActivePage(0);
    ClearClipArea(0);
    for (int t = c.from; t <= c.to; ++t) {
      if (c.shiftX) DrawLine(c.x1 + t, c.y1, c.x2 + t, c.y2, 7, -1);
      else DrawLine(c.x1, c.y1 + t, c.x2, c.y2 + t, 7, -1);
    }
    SetActivePage(1);
    ClearClipArea(0);
    DrawShiftedLines(c.x1, c.y1, c.x2, c.y2, 7, c.shiftX, c.from, c.to);
    EXPECT_EQ(std::memcmp(PagePixels(0), PagePixels(1), kScreenW * kScreenH), 0)
        << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

TEST_F(KitDraw, SetPixelIsClippedAndColoursKeepTheirLowByte) {
  SetClip(0, 0, 10, 10);
  SetPixel(9, 9, 300);
  SetPixel(10, 9, 7);
  SetPixel(-1, 0, 7);
  EXPECT_EQ(Px(9, 9), 300 & 0xFF);
  EXPECT_EQ(Px(10, 9), 0);
  EXPECT_EQ(CountColour(7), 0);
}

TEST_F(KitDraw, TextDrawsGlyphCellsWithTransparentColours) {
  FillBox(0, 0, 100, 40, 9);
  DrawText(8, 4, "AB", 4, -1);  // background left as it was
  int glyphPixels = 0;
  for (int ch = 0; ch < 2; ++ch) {
    const uint8_t* glyph = kFontGlyphs[static_cast<unsigned char>("AB"[ch])];
    for (int row = 0; row < 16; ++row) {
      for (int col = 0; col < 8; ++col) {
        bool on = (glyph[row] >> (7 - col)) & 1;
        glyphPixels += on;
        EXPECT_EQ(Px(8 + 8 * ch + col, 4 + row), on ? 4 : 9);
      }
    }
  }
  EXPECT_GT(glyphPixels, 20);
  EXPECT_EQ(CountColour(4), glyphPixels);

  DrawText(8, 4, "AB", -1, 2);  // glyph pixels left, the rest of the cells filled
  EXPECT_EQ(CountColour(4), glyphPixels);
  EXPECT_EQ(CountColour(2), 2 * 8 * 16 - glyphPixels);
  EXPECT_EQ(Px(7, 4), 9);
  EXPECT_EQ(Px(24, 4), 9);
  EXPECT_EQ(Px(8, 20), 9);

  DrawText(8, 4, "AB", -1, -1);
  EXPECT_EQ(CountColour(2), 2 * 8 * 16 - glyphPixels);

  // Cells past the screen edge are cut, not wrapped.
  ClearClipArea(0);
  DrawText(796, 590, "AAAA", 1, 1);
  EXPECT_EQ(CountColour(1), 4 * 10);
}

TEST_F(KitDraw, FontHasGlyphsForPrintableLatin1AndBlankControls) {
  auto blank = [](int code) {
    return std::all_of(kFontGlyphs[code], kFontGlyphs[code] + 16, [](uint8_t b) { return b == 0; });
  };
  for (int code = 0; code < 256; ++code) {
    bool printable = (code > 32 && code < 127) || code > 160;
    EXPECT_EQ(blank(code), !printable) << "code " << code;
  }
  // Different letters must not share a glyph (a table looked up by the
  // wrong index would).
  EXPECT_NE(std::memcmp(kFontGlyphs['A'], kFontGlyphs['B'], 16), 0);
  EXPECT_NE(std::memcmp(kFontGlyphs['e'], kFontGlyphs[0xE9], 16), 0);
}

// Pixels covered by the rectangles of the last present.
int ChangedArea(const NullBackend& b) {
  int n = 0;
  for (const PageRect& r : b.lastChanged) n += r.w * r.h;
  return n;
}

bool Covers(const std::vector<PageRect>& rects, int x, int y) {
  return std::any_of(rects.begin(), rects.end(), [&](const PageRect& r) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
  });
}

TEST_F(KitDraw, OnlyRealChangesOfTheShownPageArePresented) {
  ASSERT_TRUE(SetVideoMode(8));
  MousePoll();
  EXPECT_EQ(ChangedArea(backend), kScreenW * kScreenH) << "the first present is the whole page";
  FillBox(0, 0, 99, 99, 5);
  int before = backend.presents;
  MousePoll();
  EXPECT_EQ(backend.presents, before + 1);
  EXPECT_TRUE(Covers(backend.lastChanged, 0, 0));
  EXPECT_TRUE(Covers(backend.lastChanged, 99, 99));
  EXPECT_FALSE(Covers(backend.lastChanged, 200, 200));
  EXPECT_LE(ChangedArea(backend), 112 * 112) << "whole blocks around the box, no more";

  // Drawing what is already there presents nothing.
  before = backend.presents;
  FillBox(0, 0, 99, 99, 5);
  DrawLine(0, 0, 99, 99, 5, -1);
  DrawShiftedLines(10, 10, 60, 30, 5, false, -1, 1);
  SetPixel(3, 3, 5);
  DrawText(0, 0, "A", 5, 5);
  MousePoll();
  EXPECT_EQ(backend.presents, before);

  SetActivePage(1);  // the hidden page
  FillBox(0, 0, 99, 99, 6);
  MousePoll();
  EXPECT_EQ(backend.presents, before);

  SetActivePage(0);
  SetPixel(200, 200, 1);
  MousePoll();
  EXPECT_EQ(backend.presents, before + 1);
  EXPECT_TRUE(Covers(backend.lastChanged, 200, 200));
  EXPECT_LE(ChangedArea(backend), 16 * 16);

  // Text written again with one letter changed sends that letter's block only.
  DrawText(0, 400, "ABCDEFGH", 3, 0);
  MousePoll();
  DrawText(0, 400, "ABCDEFGX", 3, 0);
  MousePoll();
  EXPECT_EQ(backend.presents, before + 3);
  EXPECT_TRUE(Covers(backend.lastChanged, 56, 400));
  EXPECT_FALSE(Covers(backend.lastChanged, 0, 400));
  before += 2;

  // A palette change repaints everything; setting the same colour nothing.
  SetPaletteEntry(1, 10, 20, 30);
  MousePoll();
  EXPECT_EQ(backend.presents, before + 2);
  EXPECT_EQ(ChangedArea(backend), kScreenW * kScreenH);
  SetPaletteEntry(1, 10, 20, 30);
  MousePoll();
  EXPECT_EQ(backend.presents, before + 2);
  RestoreTextMode();
}

TEST_F(KitDraw, CopyPageCopiesWhereThePagesCanDiffer) {
  ASSERT_TRUE(SetVideoMode(8));
  FillBox(0, 0, 799, 599, 3);
  MousePoll();  // page 0 is on the window
  // Page 1 still holds the start's black everywhere: all of it can differ.
  CopyPage(0, 1);
  EXPECT_EQ(std::memcmp(PagePixels(0), PagePixels(1), kScreenW * kScreenH), 0);

  // A patch on the hidden page, shown; the other page then lacks it and the
  // status line drawn on the shown one.
  SetActivePage(1);
  FillBox(300, 300, 340, 320, 9);
  ShowPage(1);
  DrawText(0, 32, "HEX    :0101", 3, 0);
  CopyPage(1, 0);
  EXPECT_EQ(std::memcmp(PagePixels(0), PagePixels(1), kScreenW * kScreenH), 0);
  // Once copied, the next present of page 0 has nothing left to send.
  SetActivePage(0);
  MousePoll();
  ShowPage(0);
  const int before = backend.presents;
  MousePoll();
  EXPECT_EQ(backend.presents, before);
  RestoreTextMode();
}

TEST_F(KitDraw, PagesAreSeparateAndShowPagePresentsAtOnce) {
  ASSERT_TRUE(SetVideoMode(8));
  SetActivePage(1);
  FillBox(0, 0, 9, 9, 7);
  EXPECT_EQ(ActiveDrawPage(), 1);
  EXPECT_EQ(PagePixels(0)[0], 0);
  EXPECT_EQ(PagePixels(1)[0], 7);

  int before = backend.presents;
  ShowPage(1);
  EXPECT_EQ(ShownPage(), 1);
  EXPECT_EQ(backend.presents, before + 1);
  EXPECT_TRUE(backend.lastNow);
  EXPECT_EQ(backend.lastPage, PagePixels(1));
  MousePoll();
  EXPECT_EQ(backend.presents, before + 1) << "nothing more to present";
  RestoreTextMode();
}

TEST_F(KitDraw, PointerHiddenOnlyForARedrawStaysOnTheShownPage) {
  ASSERT_TRUE(SetVideoMode(8));
  MouseShow();
  MousePoll();
  // A double-buffered redraw: hide, draw the hidden page, show it, show the
  // pointer again, with no input call in between. The frame must not lose the
  // pointer, or it vanishes for as long as redraws follow one another.
  MouseHide();
  SetActivePage(1);
  FillBox(0, 0, 99, 99, 7);
  ShowPage(1);
  EXPECT_TRUE(backend.lastPointerShown);
  MouseShow();
  MousePoll();
  EXPECT_TRUE(backend.lastPointerShown);

  // A pointer the program keeps hidden while it waits goes at the next input
  // call, and later pages are shown without it.
  MouseHide();
  MousePoll();
  EXPECT_FALSE(backend.lastPointerShown);
  ShowPage(0);
  EXPECT_FALSE(backend.lastPointerShown);
  RestoreTextMode();
}

TEST(KitStartStop, UseBeforeStartAndBadPagesAreFatal) {
  EXPECT_EXIT(GetPixel(0, 0), testing::ExitedWithCode(3), "orbelin-atlas: fatal: .*KitStart");
  NullBackend backend;
  KitStart(&backend, false);
  EXPECT_EXIT(SetActivePage(2), testing::ExitedWithCode(3), "no video page 2");
  EXPECT_EXIT(ShowPage(-1), testing::ExitedWithCode(3), "no video page -1");
  KitStop();
}

TEST(KitStartStop, StartGivesBlackPagesAndPaletteAndTheWholeScreenClip) {
  NullBackend backend;
  KitStart(&backend, false);
  FillBox(0, 0, 799, 599, 5);
  SetPaletteEntry(5, 1, 2, 3);
  SetClip(1, 1, 2, 2);
  KitStop();
  KitStart(&backend, false);
  EXPECT_EQ(CountColour(0), kScreenW * kScreenH);
  uint8_t pal[256][3];
  KitPalette(pal);
  EXPECT_EQ(pal[5][0] + pal[5][1] + pal[5][2], 0);
  FillBox(0, 0, 799, 599, 4);
  EXPECT_EQ(CountColour(4), kScreenW * kScreenH);
  EXPECT_FALSE(TheKit().pointerShown);
  EXPECT_EQ(XmsBlocksInUse(), 0);
  KitStop();
}

class FailingBackend : public NullBackend {
 public:
  bool Open(std::string& error) override {
    error = "no display here";
    return false;
  }
};

TEST(KitStartStop, VideoModeFailureIsReportedInTextMode) {
  FailingBackend backend;
  KitStart(&backend, false);
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(SetVideoMode(8));
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(out, "VESA not supported\n");
  EXPECT_NE(err.find("no display here"), std::string::npos);
  KitStop();
}

}  // namespace
