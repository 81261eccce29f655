// The map written as a series of screen-sized pictures (F8), through the whole program.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/other_user.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& folder, const std::string& file) {
  return fs::exists(fs::path(folder) / file);
}

std::string Repeat(const std::string& step, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += step;
  return out;
}

// Answers of the warning box: PROCEED has the focus, OFF is one Tab away.
const char* const kProceed = "key Enter\n";
const char* const kOff = "key Tab\nkey Enter\n";

// Every pixel of the slice that the map window also shows: the window at
// scroll (sx, sy) shows map-picture point (X, Y) at (X - sx + 10, Y - sy + 100).
void ExpectSliceMatchesView(const Picture& slice, const Picture& view) {
  for (int y = 0; y < 440; ++y)
    for (int x = 0; x < 770; ++x)
      ASSERT_EQ(PixelAt(slice, x, y), PixelAt(view, x + 10, y + 100)) << x << ", " << y;
}

// The warning box: ten lines, the longest of 45 characters: W = 47, the box at (212, 204).
bool WarningShown(const Picture& p) {
  return TextShownAt(p, 222, 214, "I Recommend saving the BMP files without", 4, 3) &&
         TextShownAt(p, 222, 326, "Turn numbers, dots, and hexes OFF & continue,", 4, 3);
}
// The closing box: twelve lines, the longest of 43 characters: W = 45, the box at (220, 188).
bool ClosingShown(const Picture& p) {
  return TextShownAt(p, 230, 198, "The map has been save as a series of BMP", 4, 3) &&
         TextShownAt(p, 230, 326, "Ideally the BMP files should be edited in  ", 4, 3);
}

TEST(BmpSeries, BlankMapGivesFourSlicesColumnByColumnAsTheViewShowsThem) {
  const std::string folder = FreshFolder("bmp_blank");
  // Shots of the map window at the four slice origins first.
  const std::string script = std::string(kOpenBlank) + "shot view00.bmp\n" +
                             Repeat("key Down\n", 15) + "shot view01.bmp\n" +
                             Repeat("key Right\n", 20) + "shot view11.bmp\n" +
                             Repeat("key Up\n", 15) + "shot view10.bmp\n" +
                             "key F8\nshot warning.bmp\n" + kProceed + "shot first.bmp\n" +
                             Repeat("key Space\n", 4) + "shot closing.bmp\nkey Enter\n";
  const ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture warning, first, closing;
  ASSERT_TRUE(ReadBmp8(folder + "/warning.bmp", warning));
  ASSERT_TRUE(ReadBmp8(folder + "/first.bmp", first));
  ASSERT_TRUE(ReadBmp8(folder + "/closing.bmp", closing));
  EXPECT_TRUE(WarningShown(warning));
  EXPECT_TRUE(ClosingShown(closing));
  EXPECT_TRUE(TextShownAt(closing, 384, 388, " OK ", 3, -1));   // framed: it has the focus
  // While a slice waits for its key, its name stands in the corner, not in the file.
  EXPECT_TRUE(TextShownAt(first, 0, 0, "Screen01.bmp", 3, -1));

  struct Slice { const char* file; const char* view; const char* label; int labelX, labelY; };
  // One label per slice, of the cell whose rectangle lies at (50, 50) in it
  // (odd columns are not shifted): (1, 1), (1, 13), (17, 1), (17, 13).
  const Slice slices[] = {{"Screen01.bmp", "view00.bmp", "0101", 59, 67},
                          {"Screen02.bmp", "view01.bmp", "1301", 59, 67},
                          {"Screen03.bmp", "view10.bmp", "0117", 59, 67},
                          {"Screen04.bmp", "view11.bmp", "1317", 59, 67}};
  for (const Slice& s : slices) {
    SCOPED_TRACE(s.file);
    Picture slice, view;
    ASSERT_TRUE(ReadBmp8(folder + "/" + s.file, slice));
    ASSERT_TRUE(ReadBmp8(folder + "/" + s.view, view));
    EXPECT_EQ(slice.width, 800);
    EXPECT_EQ(slice.height, 600);
    EXPECT_TRUE(TextShownAt(slice, s.labelX, s.labelY, s.label, 201, -1));
    EXPECT_FALSE(TextShownAt(slice, 0, 0, s.file, 3, -1));
    ExpectSliceMatchesView(slice, view);
  }
  // Beyond what the window shows: cell (15, 11) lies at (750, 550) in the first slice.
  Picture slice1;
  ASSERT_TRUE(ReadBmp8(folder + "/Screen01.bmp", slice1));
  EXPECT_TRUE(TextShownAt(slice1, 759, 567, "1115", 201, -1));
  EXPECT_FALSE(Exists(folder, "Screen05.bmp"));
}

TEST(BmpSeries, OffTurnsTheOverlaysAndTheirCaptionsOffForGood) {
  const std::string folder = FreshFolder("bmp_off");
  const std::string script = std::string(kOpenBlank) + "key F8\n" + kOff +
                             Repeat("key Space\n", 4) + "key Enter\nclick 160 8\nshot menu.bmp\n";
  const ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture menu, slice;
  ASSERT_TRUE(ReadBmp8(folder + "/menu.bmp", menu));
  EXPECT_TRUE(TextShownAt(menu, 160, 16, "Dots are OFF", 0, 8));
  EXPECT_TRUE(TextShownAt(menu, 160, 32, "HEXs are OFF", 0, 8));
  EXPECT_TRUE(TextShownAt(menu, 160, 48, "Nums are OFF", 0, 8));
  ASSERT_TRUE(ReadBmp8(folder + "/Screen04.bmp", slice));
  for (uint8_t index : slice.pixels) {
    ASSERT_NE(index, 200) << "an outline was drawn";
    ASSERT_NE(index, 201) << "a hex number was drawn";
  }
}

TEST(BmpSeries, WithEveryOverlayOffNoQuestionIsAsked) {
  const std::string folder = FreshFolder("bmp_no_question");
  // View items 2 and 3 switch outlines and numbers off; dots are off on a blank map.
  const std::string script = std::string(kOpenBlank) + "click 160 8\nclick 160 36\n" +
                             "click 160 8\nclick 160 52\nkey F8\nshot first.bmp\n";
  const ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture first;
  ASSERT_TRUE(ReadBmp8(folder + "/first.bmp", first));
  EXPECT_FALSE(WarningShown(first));
  EXPECT_TRUE(TextShownAt(first, 0, 0, "Screen01.bmp", 3, -1));
  EXPECT_TRUE(Exists(folder, "Screen01.bmp"));
  EXPECT_FALSE(Exists(folder, "Screen02.bmp"));
}

// A one-slice map file: 10 x 8 cells of 50 x 50, UP-DOWN, with the given view toggles.
void WriteSmallMap(const std::string& folder, int16_t numbers, int16_t dots, int16_t hexsides) {
  WriteBytes(folder + "/maptiles.bin",
             MapFileBytes({10, 8, 50, 50, 0, 100, 0, 0, 1, numbers, dots, hexsides, 6, 2, -1},
                          PlainCells(10 * 8)));
}

// Any toggle that is not 0 brings up the warning, even a 1 that draws nothing.
TEST(BmpSeries, AToggleHoldingOneStillAsks) {
  const std::string folder = FreshFolder("bmp_toggle_one");
  WriteSmallMap(folder, 0, 1, 0);
  // With a map file present only the credits box opens at start-up.
  const std::string script =
      std::string("key Enter\nkey F8\nshot warning.bmp\n") + kProceed + "key Space\nkey Enter\n";
  const ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture warning, slice;
  ASSERT_TRUE(ReadBmp8(folder + "/warning.bmp", warning));
  EXPECT_TRUE(WarningShown(warning));
  ASSERT_TRUE(ReadBmp8(folder + "/Screen01.bmp", slice));
  EXPECT_EQ(std::count(slice.pixels.begin(), slice.pixels.end(), 202), 0) << "dots were drawn";
  EXPECT_NE(PixelAt(slice, 75, 75), 0) << "the map is in the picture";
  EXPECT_FALSE(Exists(folder, "Screen02.bmp"));
}

TEST(BmpSeries, EscInTheWarningWritesNothing) {
  const std::string folder = FreshFolder("bmp_cancel");
  const ReplayRun run =
      RunReplay(folder, std::string(kOpenBlank) + "key F8\nkey Esc\nwait 100\nshot after.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;

  Picture after;
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  EXPECT_FALSE(WarningShown(after));
  EXPECT_FALSE(Exists(folder, "Screen01.bmp"));
}

TEST(BmpSeries, OneColumnMoreGivesSixSlicesWithAStripOfMap) {
  const std::string folder = FreshFolder("bmp_33");
  // Resize Map (Map menu item 2) to 33 x 24 first.
  const std::string script = std::string(kOpenBlank) + "click 240 8\nclick 240 36\n" +
                             "key Esc\ntype 33\nkey Enter\nkey Enter\nkey Enter\nwait 100\n" + "key F8\n" +
                             kOff + Repeat("key Space\n", 6) + "shot closing.bmp\nkey Enter\n";
  const ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture closing, top, bottom;
  ASSERT_TRUE(ReadBmp8(folder + "/closing.bmp", closing));
  EXPECT_TRUE(ClosingShown(closing));
  EXPECT_TRUE(Exists(folder, "Screen06.bmp"));
  EXPECT_FALSE(Exists(folder, "Screen07.bmp"));
  // Slices 5 and 6 (x from 1600) hold the even column 32 and background beside it.
  ASSERT_TRUE(ReadBmp8(folder + "/Screen05.bmp", top));
  ASSERT_TRUE(ReadBmp8(folder + "/Screen06.bmp", bottom));
  for (int y = 0; y < 600; ++y) {
    for (int x = 50; x < 800; ++x) {
      ASSERT_EQ(PixelAt(top, x, y), 0) << x << ", " << y;
      ASSERT_EQ(PixelAt(bottom, x, y), 0) << x << ", " << y;
    }
  }
  const int tile = PixelAt(top, 25, 300);
  EXPECT_NE(tile, 0);
  EXPECT_EQ(PixelAt(bottom, 25, 560), tile);
  // The even column ends half a cell before the odd ones.
  EXPECT_EQ(PixelAt(bottom, 25, 575), 0);
  EXPECT_EQ(PixelAt(bottom, 25, 574), tile);
}

TEST(BmpSeries, AFailedWriteIsReportedAndStopsTheSeries) {
  const std::string folder = FreshFolder("bmp_failure");
  fs::create_directory(fs::path(folder) / "Screen02.bmp");   // nothing can be renamed over it
  const std::string script = std::string(kOpenBlank) + "key F8\n" + kProceed +
                             "key Space\nshot failure.bmp\nkey Enter\nwait 100\nshot after.bmp\n";
  const ReplayRun run = RunReplay(folder, script);
  ASSERT_EQ(run.status, 0) << run.output;

  Picture failure, after;
  ASSERT_TRUE(ReadBmp8(folder + "/failure.bmp", failure));
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  // Four lines; the box is as wide as its reason, so look along the first line.
  bool found = false;
  for (int x = 0; x < 400 && !found; ++x)
    found = TextShownAt(failure, x, 262, "The BMP series stopped at a picture:", 4, 3) &&
            TextShownAt(failure, x, 278, "Screen02.bmp could not be written", 4, 3);
  EXPECT_TRUE(found);
  EXPECT_TRUE(Exists(folder, "Screen01.bmp"));
  EXPECT_FALSE(Exists(folder, "Screen03.bmp"));
  EXPECT_FALSE(ClosingShown(after));
  EXPECT_TRUE(fs::is_directory(fs::path(folder) / "Screen02.bmp"));
}

#ifndef _WIN32
// A colleague's series over the owner's second picture, in a folder their
// group shares: asked before the first picture; CANCEL writes none and says
// nothing more; going on makes the picture the colleague's, of the same group
// and permissions.
TEST(BmpSeries, ASeriesOverAnotherUsersPictureAsksBeforeItStarts) {
  using namespace other_user;
  if (!CanActAsOthers()) GTEST_SKIP() << "only the superuser can make files of other users";
  const std::string folder = FreshFolder("bmp_other_users_picture");
  ASSERT_TRUE(ShareFolder(folder));
  const std::string theirs = folder + "/Screen02.bmp";
  const std::vector<uint8_t> bytes = {'B', 'M', 1, 2, 3};
  WriteBytes(theirs, bytes);
  ASSERT_TRUE(GiveFile(theirs, 0, kShared, 0664));
  const Owner before = OwnerOf(theirs);
  auto runAsSaver = [&](const std::string& script) {
    WriteBytes(folder + "/script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    return RunChild(folder, AsSaver({ATLAS_REPLAY_BINARY, "script.txt"}), true, nullptr, 120);
  };

  ChildRun run = runAsSaver(std::string(kOpenBlank) + "shot before.bmp\nkey F8\n" + kProceed +
                            "shot ask.bmp\nkey Tab\nkey Enter\nwait 100\nshot after.bmp\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(BoxShown(folder + "/ask.bmp", {"Screen02.bmp belongs to root.",
                                             "Saving makes it yours. Save anyway?", ""}));
  Picture shown, after;
  ASSERT_TRUE(ReadBmp8(folder + "/before.bmp", shown));
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  EXPECT_EQ(after.pixels, shown.pixels) << "more was said after CANCEL";
  EXPECT_FALSE(Exists(folder, "Screen01.bmp"));
  EXPECT_TRUE(OwnerOf(theirs) == before);
  EXPECT_EQ(ReadBytes(theirs), bytes);

  run = runAsSaver(std::string(kOpenBlank) + "key F8\n" + kProceed + "key Enter\n" +
                   Repeat("key Space\n", 4) + "shot closing.bmp\nkey Enter\n");
  ASSERT_EQ(run.status, 0) << run.out;
  ASSERT_TRUE(ReadBmp8(folder + "/closing.bmp", after));
  EXPECT_TRUE(ClosingShown(after));
  const Owner now = OwnerOf(theirs);
  EXPECT_EQ(now.uid, kSaver);
  EXPECT_EQ(now.gid, kShared);
  EXPECT_EQ(now.mode, 0664u);
  EXPECT_NE(ReadBytes(theirs), bytes);
}
#endif

}  // namespace
