// The whole program through the replay runner: start-up, quitting, the mode
// caption, the menus and the commands that only change the menus and view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/replay.h"

namespace fs = std::filesystem;

namespace {

// A std::string, so that literals and kQuit can be appended with +.
const std::string kBlank = kOpenBlank;
// The quit box opens with the focus on CANCEL, so Tab is needed to reach QUIT before Enter.
const char* const kQuit = "key Esc\nkey Tab\nkey Enter\n";

// One finished run and the files it left. The pictures are read on demand, after the program has
// ended.
struct Shots {
  std::string folder;
  ReplayRun run;
  // On failure the run's output is printed too, since a missing picture often means that the
  // program stopped early. The test continues with an empty Picture.
  Picture Get(const std::string& name) const {
    Picture p;
    EXPECT_TRUE(ReadBmp8(folder + "/" + name, p)) << name << " missing\n" << run.output;
    return p;
  }
  // Tells whether the script got as far as a given shot. Tests use it to see if the program had
  // already ended by then.
  bool Has(const std::string& name) const { return fs::exists(folder + "/" + name); }
};

// Does not check the exit status; each test does that itself where it matters.
Shots RunScript(const std::string& name, const std::string& script) {
  Shots s;
  s.folder = FreshFolder(name);
  s.run = RunReplay(s.folder, script);
  return s;
}

// Pixels of a rectangle that differ between two pictures.
int Differences(const Picture& a, const Picture& b, int x1, int y1, int x2, int y2) {
  // Both corners are included, so 0, 0, 799, 599 covers the whole 800 x 600 screen. Colour numbers
  // are compared, not palette contents.
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += PixelAt(a, x, y) != PixelAt(b, x, y);
  return n;
}

TEST(CoreProgram, NoXmsPrintsAndEndsBeforeTheScreen) {
  const std::string folder = FreshFolder("core_no_xms");
  // The shot is the only command, so its absence shows that the script never began. The missing
  // tile sheet shows that start-up ended before writing one.
  ReplayRun run = RunReplay(folder, "shot never.bmp\n", {"--no-xms"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.output.find("NO XMS"), std::string::npos) << run.output;
  EXPECT_FALSE(fs::exists(folder + "/never.bmp"));
  EXPECT_FALSE(fs::exists(folder + "/maptiles.bmp"));
}

// Without a tile sheet or palette file the interface colours stay as start-up
// set them, and the generated tile 1 paints the blank map bright green.
TEST(CoreProgram, StartUpColoursWithoutMapFiles) {
  Shots s = RunScript("core_colours", kBlank + "shot main.bmp\n");
  Picture main = s.Get("main.bmp");
  struct Row {
    int entry, red, green, blue;
  };
  // Components are on the 0 to 63 scale.
  const Row rows[] = {{0, 0, 0, 0},     {1, 0, 63, 0},    {2, 0, 45, 0},    {3, 63, 0, 0},
                      {4, 63, 63, 63},  {5, 0, 53, 0},    {6, 0, 40, 63},   {7, 0, 0, 63},
                      {8, 0, 10, 43},   {9, 50, 50, 50},  {10, 40, 40, 40}, {11, 22, 22, 22},
                      {12, 63, 63, 0},  {13, 43, 23, 0},  {14, 30, 15, 0}};
  for (const Row& r : rows) {
    const int want[3] = {r.red, r.green, r.blue};
    // Scaling to 8 bits need not give a whole number: 53 becomes 214.5. The tolerance of 1 accepts
    // it rounded either way.
    for (int c = 0; c < 3; ++c)   // the picture stores 8-bit components
      EXPECT_NEAR(main.palette[r.entry][c], want[c] * 255.0 / 63.0, 1.0) << "entry " << r.entry;
  }
  EXPECT_EQ(PixelAt(main, 600, 580), 0);   // background right of the help line
  EXPECT_EQ(PixelAt(main, 30, 130), 1);    // inside a hex of tile 1
}

TEST(CoreProgram, CreditsBoxAtStartUp) {
  // Closes the boxes by hand instead of using kBlank, since the credits box has to be on screen
  // for the first picture.
  Shots s = RunScript("core_credits", "key Enter\nshot credits.bmp\nkey Enter\nshot main.bmp\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  // The size is 39 * 8 + 16 = 328 by 9 * 16 + 32 = 176, and centring gives x = (800 - 328) / 2 =
  // 236 and y = (600 - 176) / 2 = 212. Text starts 10 pixels in, with a line every 16: the sixth
  // is at 222 + 5 * 16 = 302.
  Picture credits = s.Get("credits.bmp");
  // Nine lines, the longest 39 characters: 328 x 176 at (236, 212).
  EXPECT_TRUE(TextShownAt(credits, 246, 222, "       Orbelin Atlas  ", 4, 3));
  EXPECT_TRUE(TextShownAt(credits, 246, 238, "   Version 4.5  11/13/2000 ", 4, 3));
  EXPECT_TRUE(TextShownAt(credits, 246, 302, "  Using the Atlas graphics kit", 4, 3));
  EXPECT_EQ(PixelAt(credits, 236, 212), 0);
  EXPECT_EQ(PixelAt(credits, 564, 388), 0);
  Picture main = s.Get("main.bmp");
  // The box area must look different once the box is closed; the last check below confirms that
  // its text is gone as well.
  EXPECT_GT(Differences(main, credits, 236, 212, 564, 388), 0);
  EXPECT_TRUE(TextShownAt(main, 700, 0, " Add Tile   ", 0, 4));
  EXPECT_FALSE(TextShownAt(main, 246, 302, "  Using the Atlas graphics kit", 4, 3));
}

TEST(CoreProgram, BlankStartAsksBeforeQuitting) {
  // A new blank map counts as unsaved although nothing was drawn. Tab and Enter choose NO SAVE,
  // after which the program ends and the last shot is not taken.
  Shots s = RunScript("core_quit_blank", kBlank + kQuit + "shot ask.bmp\nkey Tab\nkey Enter\nwait 100\nshot never.bmp\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  Picture ask = s.Get("ask.bmp");
  EXPECT_TRUE(TextShownAt(ask, 274, 262, "Map Data has changed since last ", 4, 3));
  EXPECT_TRUE(TextShownAt(ask, 274, 294, "Save Data now?", 4, 3));
  EXPECT_TRUE(TextShownAt(ask, 426, 324, "NO SAVE", 3, 4));
  EXPECT_FALSE(s.Has("never.bmp")) << "the program should have ended";
  EXPECT_FALSE(s.Has("maptiles.bin")) << "NO SAVE saved";
}

TEST(CoreProgram, SavedMapQuitsWithoutQuestion) {
  // F7 saves and Enter closes the box that follows. If quitting then asked a question, the program
  // would still be running and would take never.bmp.
  Shots s = RunScript("core_quit_saved",
                kBlank + "key F7\nwait 300\nkey Enter\nwait 100\n" + kQuit + "wait 100\nshot never.bmp\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  EXPECT_TRUE(s.Has("maptiles.bin"));
  EXPECT_FALSE(s.Has("never.bmp")) << "a question stopped the quit";
}

// Undoing back to what was saved leaves nothing to ask about at quit.
TEST(CoreProgram, UndoBackToTheSavedMapQuitsWithoutQuestion) {
  // The right click opens the tile selection and the next click picks tile 2. Two hexes are then
  // painted, which makes two separate steps to undo.
  const std::string saveThenPaint = kBlank + "key F7\nwait 300\nkey Enter\nwait 100\n" +
                                    "click 395 320 right\nclick 425 300\n" +   // tile 2
                                    "click 200 200\nclick 300 250\n";
  // The keys are pressed after the two edits: 26 undoes one step and 25 redoes one. Undoing both
  // matches the saved map, while undoing one, or undoing both and redoing one, leaves a single
  // edit that must be asked about.
  struct Row {
    const char* name;
    const char* keys;
    bool asks;
  };
  const Row rows[] = {
      {"core_quit_undone", "key 26\nkey 26\n", false},
      {"core_quit_half_undone", "key 26\n", true},
      {"core_quit_redone", "key 26\nkey 26\nkey 25\n", true},
  };
  for (const Row& r : rows) {
    // Each row is a full run of its own, with its own save, so no undo history carries over from
    // the row before.
    Shots s = RunScript(r.name, saveThenPaint + r.keys + kQuit + "wait 100\nshot asked.bmp\n");
    EXPECT_EQ(s.run.status, 0) << s.run.output;
    // The shot exists only if a question kept the program open. Without one, the program has ended
    // before the script gets there.
    EXPECT_EQ(s.Has("asked.bmp"), r.asks) << r.name;
    if (r.asks) {
      EXPECT_TRUE(BoxShown(s.Get("asked.bmp"),
                           {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
    }
  }
}

TEST(CoreProgram, QuitBoxEscContinues) {
  // Tries both ways to stay: Esc inside the box, then Enter on the button that has the focus at
  // the start.
  Shots s = RunScript("core_quit_box",
                kBlank + "shot before.bmp\nkey Esc\nshot quit.bmp\nkey Esc\nshot after.bmp\nkey Esc\nkey Enter\nshot later.bmp\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  Picture before = s.Get("before.bmp"), quit = s.Get("quit.bmp"), after = s.Get("after.bmp");
  // The longest line has 27 characters, so the box is 27 * 8 + 16 = 232 wide and runs from x 284
  // to 516. The corners must be drawn, and the pixels just outside must be untouched.
  EXPECT_EQ(PixelAt(quit, 284, 252), 0);
  EXPECT_EQ(PixelAt(quit, 516, 348), 0);
  EXPECT_EQ(PixelAt(quit, 283, 252), PixelAt(before, 283, 252));
  EXPECT_EQ(PixelAt(quit, 517, 348), PixelAt(before, 517, 348));
  EXPECT_TRUE(TextShownAt(quit, 294, 262, "       Orbelin Atlas       ", 4, 3));
  EXPECT_TRUE(TextShownAt(quit, 294, 278, " Are sure you want to quit ", 4, 3));
  EXPECT_TRUE(TextShownAt(quit, 422, 324, " QUIT ", 3, 4));
  EXPECT_EQ(PixelAt(quit, 329, 324), 0);   // focus frame on CANCEL
  EXPECT_EQ(PixelAt(quit, 376, 339), 0);
  EXPECT_EQ(Differences(before, after, 0, 0, 799, 599), 0) << "Esc Esc should put the screen back";
  EXPECT_TRUE(s.Has("later.bmp")) << "Esc Enter cancels too";
}

TEST(CoreProgram, SpaceCyclesTheModeCaption) {
  std::string script = kBlank + "shot mode1.bmp\n";
  // There are five modes, so the fifth press of Space, seen in shot 6, has to come round to Add
  // Tile again.
  for (int i = 2; i <= 6; ++i) script += "key Space\nshot mode" + std::to_string(i) + ".bmp\n";
  Shots s = RunScript("core_modes", script);
  // The last of the 13 characters falls off the screen.
  const char* captions[] = {"Add Tile   ", "Add Road1  ", "Add Road2  ",
                            "Add River1 ", "Add River2 ", "Add Tile   "};
  for (int i = 1; i <= 6; ++i) {
    Picture p = s.Get("mode" + std::to_string(i) + ".bmp");
    // Thirteen characters of 8 pixels from x 700 would reach 804, past the screen's edge at 800.
    // Only twelve are compared: the leading space and the eleven in the table.
    EXPECT_TRUE(TextShownAt(p, 700, 0, std::string(" ") + captions[i - 1], 0, 4)) << "shot " << i;
  }
}

TEST(CoreProgram, MenusOpenByClickAndFollowThePointer) {
  // A press at x 39 opens FILE but one at x 40 opens MODE, although MODE's title is drawn at x 80.
  // These two positions pin that boundary.
  Shots s = RunScript("core_menus", kBlank +
                "move 39 5\npress\nwait 20\nshot file.bmp\nrelease\nclick 700 300\n"
                "move 40 5\npress\nwait 20\nshot mode.bmp\nrelease\nwait 20\nshot released.bmp\n"
                "move 250 20\nwait 20\nshot across.bmp\nclick 700 300\nwait 20\nshot closed.bmp\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  Picture file = s.Get("file.bmp");
  EXPECT_TRUE(TextShownAt(file, 0, 0, "FILE      ", 4, 8));
  EXPECT_TRUE(TextShownAt(file, 0, 16, "Credits     ", 0, 8));
  EXPECT_TRUE(TextShownAt(file, 0, 96, "Quit     esc", 0, 8));

  Picture mode = s.Get("mode.bmp");
  EXPECT_TRUE(TextShownAt(mode, 80, 0, "MODE      ", 4, 8));
  EXPECT_TRUE(TextShownAt(mode, 80, 16, "Add Tile    ", 0, 8));

  // After the release the menu under the pointer counts: x 40 is in FILE's slot.
  Picture released = s.Get("released.bmp");
  EXPECT_TRUE(TextShownAt(released, 0, 0, "FILE      ", 4, 8));
  EXPECT_TRUE(TextShownAt(released, 0, 16, "Credits     ", 0, 8));
  EXPECT_FALSE(TextShownAt(released, 80, 16, "Add Tile    ", 0, 8));

  // The pointer moved without a button held, so an open menu follows it. At y 20 it is over the
  // first item, drawn from y 16 to 31, and that item is highlighted.
  Picture across = s.Get("across.bmp");
  EXPECT_TRUE(TextShownAt(across, 240, 0, "Map       ", 4, 8));
  EXPECT_TRUE(TextShownAt(across, 240, 16, "Map Info    ", 0, 4));
  EXPECT_TRUE(TextShownAt(across, 240, 32, "Resize Map  ", 0, 8));
  EXPECT_TRUE(TextShownAt(across, 0, 0, "FILE      ", 0, 8));

  Picture closed = s.Get("closed.bmp");
  EXPECT_TRUE(TextShownAt(closed, 0, 0, "FILE      ", 0, 8));
  EXPECT_FALSE(TextShownAt(closed, 240, 16, "Map Info    ", 0, 4));
}

TEST(CoreProgram, PressBelowTheListRunsNothing) {
  Shots s = RunScript("core_menu_below", kBlank +
                "shot base.bmp\nclick 170 5\nwait 20\nshot open.bmp\nclick 170 200\nwait 20\nshot closed.bmp\n");
  // The middle picture proves that the menu was open; without it, an unchanged screen at the end
  // could mean that the first click missed.
  Picture base = s.Get("base.bmp"), open = s.Get("open.bmp"), closed = s.Get("closed.bmp");
  EXPECT_TRUE(TextShownAt(open, 160, 48, "Nums are  ON", 0, 8));
  // All but the status panel, which follows the pointer.
  EXPECT_EQ(Differences(base, closed, 0, 0, 799, 31), 0);
  // Together the three rectangles leave out only x 0 to 163, y 32 to 95. An item that ran by
  // mistake would show in the rest.
  EXPECT_EQ(Differences(base, closed, 164, 32, 799, 95), 0);
  EXPECT_EQ(Differences(base, closed, 0, 96, 799, 599), 0);
}

TEST(CoreProgram, ViewTogglesRedrawAndRenameTheirItem) {
  // An item's text can only be seen while its menu is open, so the menu is opened again for each
  // check. The click after off.bmp uses that open menu to switch the numbers back on.
  Shots s = RunScript("core_view", kBlank +
                "shot base.bmp\nclick 170 5\nclick 170 48\nwait 20\nshot nonums.bmp\n"
                "click 170 5\nwait 20\nshot off.bmp\nclick 170 48\n"
                "click 170 5\nwait 20\nshot on.bmp\nclick 700 300\nwait 20\nshot back.bmp\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  Picture base = s.Get("base.bmp"), nonums = s.Get("nonums.bmp"), back = s.Get("back.bmp");
  // Only the map window is compared, which keeps the menus and the status panel out of the count.
  EXPECT_GT(Differences(base, nonums, 10, 100, 779, 539), 0) << "the numbers should be gone";
  EXPECT_EQ(Differences(base, back, 10, 100, 779, 539), 0) << "the numbers should be back";
  EXPECT_TRUE(TextShownAt(s.Get("off.bmp"), 160, 48, "Nums are OFF", 0, 8));
  EXPECT_TRUE(TextShownAt(s.Get("on.bmp"), 160, 48, "Nums are  ON", 0, 8));
}

TEST(CoreProgram, IncAndDecAHexRenameTheirItem) {
  // The value starts at 6. The first item raises it to 7 for inc.bmp, the second lowers it to 6 in
  // the same open menu and, after reopening, to 5 for dec.bmp.
  Shots s = RunScript("core_ahex", kBlank +
                "click 330 5\nclick 330 16\nclick 330 5\nwait 20\nshot inc.bmp\nclick 330 32\n"
                "click 330 5\nclick 330 32\nclick 330 5\nwait 20\nshot dec.bmp\nclick 700 300\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  EXPECT_TRUE(TextShownAt(s.Get("inc.bmp"), 320, 48, "aHex =  7   ", 0, 8));
  EXPECT_TRUE(TextShownAt(s.Get("dec.bmp"), 320, 48, "aHex =  5   ", 0, 8));
}

TEST(CoreProgram, EndAndHomeMoveTheThumbs) {
  Shots s = RunScript("core_end_home", kBlank + "key End\nwait 20\nshot end.bmp\nkey Home\nwait 20\nshot home.bmp\n");
  // Each thumb is tested at one point inside its new span and one inside its old span only. The
  // second check shows that it moved and did not just grow.
  Picture end = s.Get("end.bmp"), home = s.Get("home.bmp");
  // Blank map: the vertical thumb spans 379..540 at the end, 100..261 at the start.
  EXPECT_EQ(PixelAt(end, 783, 530), 3);
  EXPECT_NE(PixelAt(end, 783, 150), 3);
  EXPECT_EQ(PixelAt(home, 783, 150), 3);
  EXPECT_NE(PixelAt(home, 783, 530), 3);
  // The horizontal one: 409..780 at the end, 10..381 at the start.
  EXPECT_EQ(PixelAt(end, 700, 543), 3);
  EXPECT_NE(PixelAt(end, 50, 543), 3);
  EXPECT_EQ(PixelAt(home, 50, 543), 3);
}

TEST(CoreProgram, F6ReloadsWithoutAskingForANameButAsksBeforeDroppingEdits) {
  const std::string saved = kBlank + "key F7\nwait 300\nkey Enter\nwait 100\n";
  // Space switches from Add Tile to Add Road1, so the click draws a road side and not a tile.
  const std::string road = "key Space\nclick 85 199\nwait 50\nshot road.bmp\n";
  // Saved: F6 reloads at once. After a Road1 side, F6 asks first; NO SAVE
  // brings the saved map back, and then quitting asks nothing.
  Shots reloaded = RunScript("core_f6", saved + "key F6\nwait 100\nshot first.bmp\n" + road +
                                            "key F6\nwait 100\nshot ask.bmp\nkey Tab\nkey Enter\n"
                                            "wait 100\nshot again.bmp\n" + kQuit +
                                            "wait 100\nshot never.bmp\n");
  EXPECT_EQ(reloaded.run.status, 0) << reloaded.run.output;
  EXPECT_FALSE(BoxShown(reloaded.Get("first.bmp"), {"Map Data has changed since last ", "Save or Load!",
                                                    "Save Data now?", ""}));
  // Stops here if the click drew nothing, since the map would then equal the saved one anyway and
  // the comparison after the reload would prove nothing.
  ASSERT_GT(Differences(reloaded.Get("first.bmp"), reloaded.Get("road.bmp"), 10, 100, 779, 539), 0)
      << "no road was drawn";
  EXPECT_TRUE(BoxShown(reloaded.Get("ask.bmp"), {"Map Data has changed since last ", "Save or Load!",
                                                 "Save Data now?", ""}));
  // NO SAVE discards the road and the reload goes ahead, so the map window must match the first
  // reload exactly.
  EXPECT_EQ(Differences(reloaded.Get("first.bmp"), reloaded.Get("again.bmp"), 10, 100, 779, 539), 0);
  EXPECT_FALSE(reloaded.Has("never.bmp")) << "quitting asked something";
}

TEST(CoreProgram, TilesMenuHints) {
  // Each hint gets a run of its own, so a box left open by the first cannot affect the second.
  Shots s = RunScript("core_tile_hints", kBlank + "click 420 5\nclick 420 16\nwait 50\nshot select.bmp\n");
  Picture select = s.Get("select.bmp");
  EXPECT_TRUE(TextShownAt(select, 310, 210, "The tile selection box can also be", 4, -1));
  EXPECT_TRUE(TextShownAt(select, 310, 226, "reached by right clicking inside", 4, -1));
  EXPECT_TRUE(TextShownAt(select, 310, 242, "map area while in add tile mode.", 4, -1));

  Shots e = RunScript("core_tile_hints_edit", kBlank + "click 420 5\nclick 420 48\nwait 50\nshot edit.bmp\n");
  Picture edit = e.Get("edit.bmp");
  EXPECT_TRUE(TextShownAt(edit, 310, 210, "Right click on the tile", 4, -1));
  EXPECT_TRUE(TextShownAt(edit, 310, 226, "you wish to edit.", 4, -1));
  EXPECT_TRUE(TextShownAt(edit, 372, 246, " ANYKEY ", 3, 4));
}

}  // namespace

// The second click of a double click on QUIT lands on NO SAVE of the box that
// opens at once: it must not answer it.
TEST(CoreProgram, DoubleClickOnQuitDoesNotAnswerTheSaveQuestion) {
  // The same point hits both buttons: QUIT's text covers x 422 to 469 and NO SAVE's x 426 to 481,
  // both at y 324 to 339, and the clicks are at (447, 331). There is no wait between them, so the
  // second arrives just as the new box opens. The keys then show that the box still takes a
  // deliberate answer.
  Shots s = RunScript("core_quit_double_click", kBlank + "key Esc\nwait 400\nclick 447 331\nclick 447 331\n"
                                                         "wait 100\nshot ask.bmp\nkey Tab\nkey Enter\n");
  EXPECT_EQ(s.run.status, 0) << s.run.output;
  EXPECT_TRUE(BoxShown(s.Get("ask.bmp"), {"Map Data has changed since last ", "Save or Load!", "Save Data now?", ""}));
}
