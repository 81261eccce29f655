// The overlay colour editor (Map menu, "Edit Colors") through the whole program.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

// "Map" is the fourth menu title; "Edit Colors" is its fifth item.
const std::string kOpenColours = std::string(kOpenBlank) + "move 700 560\nshot before.bmp\nclick 240 8\nclick 240 80\n";

// The order is the rows' order on screen, top to bottom, since the value is multiplied by the row
// height of 20 to find a cell. Palette entries do not follow that order: River1 is row 5 and entry
// 206, River2 is row 6 and entry 205.
enum Row { kCenterDot, kHexNumbers, kHexsides, kRoad1, kRoad2, kRiver1, kRiver2 };
const int kEntry[7] = {202, 201, 200, 203, 204, 206, 205};
// Indexed by component: red, green, blue. These are the interface entries that start-up sets to a
// red, a green and a blue.
const int kColumnColour[3] = {3, 5, 7};

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Clicks 12 right and 8 down from the cell's top-left corner, so the hit lies well inside the 30 x
// 20 cell. For River1's green (row 5, column 1) that is x = 310 + 30 + 12 = 352 and y = 210 + 100
// + 8 = 318.
std::string SelectValue(Row i, int j) { return "click " + At(310 + 30 * j + 12, 210 + 20 * i + 8) + "\n"; }

// Left-to-right order of the buttons, 30 pixels apart: kZero is clicked at x 282 and kSixtyThree
// at x 432.
enum Step { kZero, kMinus10, kMinus1, kPlus1, kPlus10, kSixtyThree };
// The buttons act on whichever value is selected at that moment, so a script needs a SelectValue,
// or another click in the value area, before this.
std::string Press(Step k, int times = 1) {
  std::string out;
  for (int t = 0; t < times; ++t) out += "click " + At(270 + 30 * k + 12, 363) + "\n";
  return out;
}

const std::string kSaveAndExit = "click 440 390\n";
const std::string kCancel = "click 240 390\n";

// A missing picture fails the test without stopping it; the caller then goes on with an empty
// Picture, so later failures may only follow from this one.
Picture Shot(const std::string& folder, const std::string& name) {
  Picture p;
  EXPECT_TRUE(ReadBmp8(folder + "/" + name, p)) << name;
  return p;
}

// The status is checked here, so the tests below look only at the pictures and files the run
// leaves in the folder.
void RunColours(const std::string& folder, const std::string& script) {
  ReplayRun run = RunReplay(folder, script);
  EXPECT_EQ(run.status, 0) << run.output;
}

// The value cell (i, j) shows v, highlighted as the selection or not.
bool ValueShown(const Picture& p, Row i, int j, int v, bool selected) {
  // Numbers are right-aligned in three characters: 0 becomes "  0" and 63 becomes " 63". The value
  // must not need more than three characters, because the unsigned subtraction would wrap round.
  std::string text = std::to_string(v);
  text = std::string(3 - text.size(), ' ') + text;
  // Selection swaps the text and background colours, so checking one state also rules out the
  // other.
  return selected ? TextShownAt(p, 310 + 30 * j, 210 + 20 * i, text, kColumnColour[j], 4)
                  : TextShownAt(p, 310 + 30 * j, 210 + 20 * i, text, 4, kColumnColour[j]);
}

// Entries whose colours differ between two pictures.
std::vector<int> ChangedEntries(const Picture& a, const Picture& b) {
  std::vector<int> changed;
  // Walking upwards gives a sorted list with each entry at most once, even if several components
  // differ. Expected lists must therefore be in ascending order.
  for (int e = 0; e < 256; ++e)
    if (a.palette[e][0] != b.palette[e][0] || a.palette[e][1] != b.palette[e][1] ||
        a.palette[e][2] != b.palette[e][2])
      changed.push_back(e);
  return changed;
}

// The screen from the map window down; the status panel above follows the
// last map cell the pointer crossed.
bool SameScreen(const Picture& a, const Picture& b) {
  // Compares colour numbers, not the colours behind them. A changed palette entry alone leaves the
  // screen "same", which is why tests can ask for SameScreen and a changed entry together.
  for (int y = 100; y < 600; ++y)
    for (int x = 0; x < 800; ++x)
      if (PixelAt(a, x, y) != PixelAt(b, x, y)) return false;
  return true;
}

TEST(ColourEditor, StepButtonsChangeTheSelectedComponentAtOnce) {
  const std::string folder = FreshFolder("colour_editor_steps");
  // Each stage starts from the state the previous one left. The red steps also test the upper
  // limit: 63 less five is 58, and adding 10 gives 63, not 68. The blue steps test the lower one:
  // 7 less 10 gives 0.
  RunColours(folder, kOpenColours + "shot open.bmp\n" + SelectValue(kRiver1, 1) + Press(kSixtyThree) +
                         "shot green63.bmp\n" + Press(kZero) + "shot green0.bmp\n" + SelectValue(kCenterDot, 0) + Press(kSixtyThree) +
                         Press(kMinus1, 5) + "shot red58.bmp\n" + Press(kPlus10) + "shot red63.bmp\n" +
                         SelectValue(kRoad1, 2) + Press(kZero) + Press(kPlus1, 7) + "shot blue7.bmp\n" +
                         Press(kMinus10) + "shot blue0.bmp\n");
  Picture open = Shot(folder, "open.bmp");
  // River1 (entry 206) starts with green 0: 63, then 0 again. River2 keeps its colour.
  ASSERT_TRUE(ValueShown(open, kRiver1, 1, 0, false));
  Picture green63 = Shot(folder, "green63.bmp"), green0 = Shot(folder, "green0.bmp");
  EXPECT_TRUE(ValueShown(green63, kRiver1, 1, 63, true));
  EXPECT_EQ(ChangedEntries(open, green63), std::vector<int>{206});
  // The editor counts from 0 to 63 while the picture stores 8-bit components, so the top value 63
  // appears as 255.
  EXPECT_EQ(green63.palette[206][1], 255);
  EXPECT_TRUE(ValueShown(green0, kRiver1, 1, 0, true));
  // An empty list means that going to 63 and back to 0 left no trace in any entry.
  EXPECT_EQ(ChangedEntries(open, green0), std::vector<int>{});
  // The first selection is drawn normally again when another one is made.
  Picture red58 = Shot(folder, "red58.bmp");
  EXPECT_TRUE(ValueShown(red58, kRiver1, 1, 0, false));
  EXPECT_TRUE(ValueShown(red58, kCenterDot, 0, 58, true));
  Picture red63 = Shot(folder, "red63.bmp");
  EXPECT_TRUE(ValueShown(red63, kCenterDot, 0, 63, true));
  EXPECT_EQ(red63.palette[202][0], 255);
  EXPECT_TRUE(ValueShown(Shot(folder, "blue7.bmp"), kRoad1, 2, 7, true));
  Picture blue0 = Shot(folder, "blue0.bmp");
  EXPECT_TRUE(ValueShown(blue0, kRoad1, 2, 0, true));
  EXPECT_EQ(blue0.palette[203][2], 0);
}

TEST(ColourEditor, CancelPutsBackEveryEntryAndTheScreen) {
  const std::string folder = FreshFolder("colour_editor_cancel");
  // Three rows are changed, each in a different component, so a Cancel that restored only the last
  // selection would be caught. The pointer returns to the place it had for before.bmp.
  RunColours(folder, kOpenColours + SelectValue(kHexsides, 0) + Press(kZero) + SelectValue(kRoad2, 1) +
                         Press(kSixtyThree) + SelectValue(kRiver2, 2) + Press(kPlus10, 3) + "shot changed.bmp\n" +
                         kCancel + "move 700 560\nshot after.bmp\n");
  Picture before = Shot(folder, "before.bmp"), changed = Shot(folder, "changed.bmp"),
          after = Shot(folder, "after.bmp");
  // Proves that the edits took effect first; otherwise the equality after Cancel would show
  // nothing.
  EXPECT_EQ(ChangedEntries(before, changed), (std::vector<int>{200, 204, 205}));
  EXPECT_EQ(ChangedEntries(before, after), std::vector<int>{});
  EXPECT_TRUE(SameScreen(before, after));
  EXPECT_FALSE(fs::exists(folder + "/maptiles.pal"));
}

TEST(ColourEditor, SaveAndExitWritesThePaletteFileAndSaysSo) {
  const std::string folder = FreshFolder("colour_editor_save");
  // The notice is caught right after the save, then given time to disappear before the last
  // picture.
  RunColours(folder, kOpenColours + SelectValue(kRiver1, 0) + Press(kSixtyThree) + kSaveAndExit +
                         "shot notice.bmp\nwait 3500\nmove 700 560\nshot after.bmp\n");
  Picture notice = Shot(folder, "notice.bmp");
  EXPECT_TRUE(TextShownAt(notice, 310, 210, "Pallete saved to ", 4, -1));
  EXPECT_TRUE(TextShownAt(notice, 310, 226, "maptiles.pal", 4, -1));

  // Binary mode keeps the carriage returns on every platform. getline removes only the line feed,
  // so the expected lines below end in \r.
  std::ifstream in(folder + "/maptiles.pal", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Must stop the test on a mismatch, because the lines are indexed by entry number next.
  ASSERT_EQ(lines.size(), 256u);
  EXPECT_EQ(lines[206], " 63 00  63\r");    // River1, red raised from 0
  EXPECT_EQ(lines[205], " 63  63 00\r");    // River2 as it was

  // The notice has timed out and the dialog is closed; the colour stays.
  Picture before = Shot(folder, "before.bmp"), after = Shot(folder, "after.bmp");
  EXPECT_TRUE(SameScreen(before, after));
  EXPECT_EQ(ChangedEntries(before, after), std::vector<int>{206});
}

TEST(ColourEditor, RightButtonClosesKeepingTheChangesUnsaved) {
  const std::string folder = FreshFolder("colour_editor_right");
  // The third way out of the dialog: unlike Cancel it keeps the new colour, and unlike Save and
  // Exit it writes no file.
  RunColours(folder, kOpenColours + SelectValue(kHexNumbers, 2) + Press(kZero) + "click 100 150 right\n" +
                         "move 700 560\nshot after.bmp\n");
  Picture before = Shot(folder, "before.bmp"), after = Shot(folder, "after.bmp");
  EXPECT_TRUE(SameScreen(before, after));
  EXPECT_EQ(ChangedEntries(before, after), std::vector<int>{201});
  EXPECT_EQ(after.palette[201][2], 0);
  EXPECT_FALSE(fs::exists(folder + "/maptiles.pal"));
}

TEST(ColourEditor, ValueAreaEdgesAreCappedAndTheGapAboveTheButtonsIsDead) {
  const std::string folder = FreshFolder("colour_editor_edges");
  // (400, 350) is the area's bottom-right corner: row 6, column 2 (River2 blue).
  // A click at y 351..354 selects nothing and changes nothing.
  RunColours(folder, kOpenColours + "click 400 350\nshot corner.bmp\nclick 330 352\nclick 330 354\n" +
                         "shot gap.bmp\n" + Press(kSixtyThree) + "shot set.bmp\n");
  // Dividing the corner's offsets by the cell size gives row 140 / 20 = 7 and column 90 / 30 = 3,
  // each one past the last, so both have to be capped.
  Picture corner = Shot(folder, "corner.bmp"), gap = Shot(folder, "gap.bmp"), set = Shot(folder, "set.bmp");
  EXPECT_TRUE(ValueShown(corner, kRiver2, 2, 0, true));
  // The gap clicks are at x 330, which is over column 0. Had they counted, the highlight would
  // have left the blue column and the pictures would differ.
  EXPECT_TRUE(SameScreen(corner, gap));
  EXPECT_EQ(ChangedEntries(corner, gap), std::vector<int>{});
  // The button still reaches River2's blue, so the selection survived the clicks in the gap.
  EXPECT_EQ(ChangedEntries(corner, set), std::vector<int>{205});
  EXPECT_EQ(set.palette[205][2], 255);
}

TEST(ColourEditor, AFailedSaveSaysWhyAndKeepsTheColours) {
  const std::string folder = FreshFolder("colour_editor_save_fails");
  // A directory with the palette file's name makes the write fail.
  fs::create_directory(folder + "/maptiles.pal");   // in the way of the file
  RunColours(folder, kOpenColours + SelectValue(kRiver1, 0) + Press(kSixtyThree) + kSaveAndExit +
                         "shot box.bmp\nkey Enter\nmove 700 560\nshot after.bmp\n");
  Picture box = Shot(folder, "box.bmp");
  bool shown = false;
  // Searches every position, so the test does not depend on where the message box is placed, and
  // stops at the first match.
  for (int y = 0; y < 600 && !shown; ++y)
    for (int x = 0; x < 800 && !shown; ++x) shown = TextShownAt(box, x, y, "The palette was not saved.", 4, 3);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(fs::is_directory(folder + "/maptiles.pal"));
  Picture before = Shot(folder, "before.bmp"), after = Shot(folder, "after.bmp");
  EXPECT_TRUE(SameScreen(before, after));
  EXPECT_EQ(ChangedEntries(before, after), std::vector<int>{206});
}

}  // namespace

// A palette file refused at start is kept under a backup name before the
// editor's save replaces it, and the notice names the backup.
TEST(ColourEditor, SaveOverARefusedPaletteFileKeepsIt) {
  const std::string folder = FreshFolder("colour_editor_refused");
  const std::vector<uint8_t> refused = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'a', 'l', '\r', '\n'};
  WriteBytes(folder + "/maptiles.pal", refused);
  // The start-up boxes are closed one by one here, because the refused file adds a box of its own.
  RunColours(folder, "wait 1500\nkey Enter\nkey Enter\nkey Enter\n"   // not found, refused palette, credits
                     "click 240 8\nclick 240 80\n" + kSaveAndExit + "wait 100\nshot notice.bmp\nwait 4000\n");
  // The backup must match the refused file byte for byte, including its line ending.
  EXPECT_EQ(ReadBytes(folder + "/maptiles.pal.orig"), refused);
  EXPECT_NE(ReadBytes(folder + "/maptiles.pal"), refused);
  EXPECT_TRUE(TextShownAt(Shot(folder, "notice.bmp"), 310, 242, "Old file kept as maptiles.pal.orig", 4, -1));
}
