// The replay runner drives the whole program: it quits with the program, and
// a script that runs out stops the run at once with status 0.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/replay.h"

namespace {

const char* const kHelpLine =
    "To Scroll use Arrow Keys, PgUp, PgDn, Home, End, Tab, Shft+tab. ESC=Quit";

TEST(ReplayRunner, QuitsAtOnceWithTheProgram) {
  EXPECT_EQ(RunReplay(FreshFolder("replay_quit_plain"),
                      std::string(kOpenBlank) + "key Esc\nkey Tab\nkey Enter\n")
                .status,
            0);
  const std::string folder = FreshFolder("replay_quit");
  // Quit, then answer the question about the unsaved blank map with its default.
  const ReplayRun run = RunReplay(folder, std::string(kOpenBlank) +
                                              "key Esc\nkey Tab\nkey Enter\nkey Enter\n"
                                              "wait 100000\nshot never.bmp\n");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_FALSE(std::filesystem::exists(folder + "/never.bmp"))
      << "steps after the program ended must not run";
}

TEST(ReplayRunner, RunningOutStopsWithoutQuestionsAndShotsShowTheScreen) {
  const std::string folder = FreshFolder("replay_runs_out");
  // Esc opens the quit box; the script ends with the box still open.
  const ReplayRun run =
      RunReplay(folder, std::string(kOpenBlank) + "shot main.bmp\nkey Esc\nshot box.bmp\n");
  EXPECT_EQ(run.status, 0) << run.output;
  Picture main, box;
  ASSERT_TRUE(ReadBmp8(folder + "/main.bmp", main));
  ASSERT_TRUE(ReadBmp8(folder + "/box.bmp", box));
  EXPECT_TRUE(TextShownAt(main, 0, 580, kHelpLine, 4, 0));
  EXPECT_TRUE(TextShownAt(main, 700, 0, " Add Tile  ", 0, 4));
  EXPECT_FALSE(TextShownAt(main, 0, 581, kHelpLine, 4, 0));
  EXPECT_NE(main.pixels, box.pixels) << "the quit box should be on the second shot";
  EXPECT_FALSE(std::filesystem::exists(folder + "/maptiles.bin")) << "nothing is saved";
}

}  // namespace
