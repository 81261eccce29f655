// F9 in the editor: NAME.png and NAME.tmx with its tiles, and a notice.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

void CopyExample(const std::string& folder) {
  for (const char* e : {".bin", ".pal", ".bmp"})
    fs::copy_file(ExampleFolder() + "/maptiles" + e, folder + "/maptiles" + e);
}

TEST(F9Export, WritesThePictureAndTheTiledMapAndSaysSo) {
  const std::string folder = FreshFolder("f9_written");
  CopyExample(folder);
  const ReplayRun run =
      RunReplay(folder, "key Enter\nshot before.bmp\nkey F9\nshot notice.bmp\nkey Enter\nshot after.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;
  Picture notice, before, after;
  ASSERT_TRUE(ReadBmp8(folder + "/notice.bmp", notice));
  ASSERT_TRUE(ReadBmp8(folder + "/before.bmp", before));
  ASSERT_TRUE(ReadBmp8(folder + "/after.bmp", after));
  EXPECT_TRUE(TextShownAt(notice, 310, 210, "     Map exported     ", 4, -1));
  EXPECT_TRUE(TextShownAt(notice, 310, 226, "  Picture= maptiles.png", 4, -1));
  EXPECT_TRUE(TextShownAt(notice, 310, 242, "  Tiled map= maptiles.tmx", 4, -1));
  EXPECT_TRUE(TextShownAt(notice, 310, 258, "  Tiles= maptiles-tiles.png", 4, -1));
  EXPECT_EQ(after.pixels, before.pixels);   // the screen is put back

  // The same files as the command line writes for the saved map.
  ASSERT_EQ(RunAtlas(folder, {"export", "cli.png"}).status, 0);
  EXPECT_TRUE(ReadBytes(folder + "/maptiles.png") == ReadBytes(folder + "/cli.png"));
  ASSERT_EQ(RunAtlas(folder, {"import", "--map", "back", "maptiles.tmx"}).status, 0);
  EXPECT_TRUE(ReadMapFiles(folder, "back") == ReadMapFiles(folder, "maptiles"));
}

TEST(F9Export, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  const std::string folder = FreshFolder("f9_refused");
  CopyExample(folder);
  fs::create_directory(folder + "/maptiles.tmx");   // in the way of the map
  const ReplayRun run = RunReplay(folder, "key Enter\nkey F9\nshot box.bmp\nkey Enter\n");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_TRUE(BoxShown(folder + "/box.bmp", {"Map not exported", "maptiles.tmx was not written:",
                                             "it is not a regular file", ""}));
  EXPECT_TRUE(fs::is_directory(folder + "/maptiles.tmx"));
}

}  // namespace
