// F9 in the editor: NAME.png and NAME.tmx with its tiles, and a notice.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exchange/exchange_support.h"
#include "support/child_process.h"
#include "support/other_user.h"
#include "support/replay.h"

namespace {

namespace fs = std::filesystem;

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

TEST(F9Export, ExportsUnsavedEditsAndLeavesThemUnsaved) {
  const std::string folder = FreshFolder("f9_unsaved");
  CopyExample(folder);
  // A tile picked in the selector and painted into one cell, then F9 and quit.
  const ReplayRun run = RunReplay(folder,
                                  "key Enter\nclick 300 300 right\nclick 430 300\nclick 300 300\n"
                                  "key F9\nkey Enter\nkey Esc\nkey Tab\nkey Enter\nshot ask.bmp\n");
  ASSERT_EQ(run.status, 0) << run.output;
  Picture ask;
  ASSERT_TRUE(ReadBmp8(folder + "/ask.bmp", ask));
  EXPECT_TRUE(TextShownAt(ask, 274, 262, "Map Data has changed since last ", 4, 3));
  const std::vector<uint8_t> saved = ReadBytes(folder + "/maptiles.bin");
  EXPECT_TRUE(saved == ReadBytes(ExampleFolder() + "/maptiles.bin"));

  // The Tiled map holds the painted cell: one terrain word differs.
  ASSERT_EQ(RunAtlas(folder, {"import", "--map", "now", "maptiles.tmx"}).status, 0);
  const std::vector<uint8_t> now = ReadBytes(folder + "/now.bin");
  ASSERT_EQ(now.size(), saved.size());
  std::vector<size_t> changed;
  for (size_t at = 47; at + 1 < saved.size(); at += 2)
    if (saved[at] != now[at] || saved[at + 1] != now[at + 1]) changed.push_back((at - 47) / 2);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0] % 3, 0u);   // terrain, not a road or a river
  ASSERT_EQ(RunAtlas(folder, {"export", "saved.png"}).status, 0);
  EXPECT_FALSE(ReadBytes(folder + "/maptiles.png") == ReadBytes(folder + "/saved.png"));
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
  // Nothing else was written either.
  EXPECT_FALSE(fs::exists(folder + "/maptiles.png"));
  EXPECT_FALSE(fs::exists(folder + "/maptiles-tiles.png"));
}

#ifndef _WIN32
// F9 in a colleague's editor over the owner's exported files, in a folder
// their group shares: asked first; CANCEL (Tab Enter) and Esc write nothing
// and say nothing more; SAVE makes the three files the colleague's, of the
// same group and permissions.
TEST(F9Export, ExportingOverAnotherUsersFilesAsksFirstAndCancelKeepsThem) {
  using namespace other_user;
  if (!CanActAsOthers()) GTEST_SKIP() << "only the superuser can make files of other users";
  const std::string folder = FreshFolder("f9_other_users_files");
  ASSERT_TRUE(ShareFolder(folder));
  CopyExample(folder);
  ASSERT_EQ(RunAtlas(folder, {"export", "maptiles.png"}).status, 0);
  ASSERT_EQ(RunAtlas(folder, {"export", "maptiles.tmx"}).status, 0);
  const std::vector<std::string> files = {folder + "/maptiles.png", folder + "/maptiles.tmx",
                                          folder + "/maptiles-tiles.png"};
  std::vector<Owner> before;
  std::vector<std::vector<uint8_t>> bytes;
  for (const std::string& f : files) {
    ASSERT_TRUE(GiveFile(f, 0, kShared, 0664));
    before.push_back(OwnerOf(f));
    bytes.push_back(ReadBytes(f));
  }
  const std::vector<std::string> names = FilesIn(folder);
  auto runAsSaver = [&](const std::string& script) {
    WriteBytes(folder + "/script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    return RunChild(folder, AsSaver({ATLAS_REPLAY_BINARY, "script.txt"}), true, nullptr, 120);
  };

  ChildRun run = runAsSaver("key Enter\nshot before.bmp\nkey F9\nshot ask.bmp\nkey Tab\nkey Enter\n"
                            "wait 300\nshot cancelled.bmp\nkey F9\nkey Esc\nwait 300\n"
                            "shot escaped.bmp\n");
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(BoxShown(folder + "/ask.bmp", {"maptiles.png belongs to root.",
                                             "Saving makes it yours. Save anyway?", ""}));
  Picture shown, after;
  ASSERT_TRUE(ReadBmp8(folder + "/before.bmp", shown));
  for (const char* shot : {"cancelled.bmp", "escaped.bmp"}) {
    ASSERT_TRUE(ReadBmp8(folder + "/" + shot, after));
    EXPECT_EQ(after.pixels, shown.pixels) << shot << ": more was said";
  }
  for (size_t i = 0; i < files.size(); ++i) {
    EXPECT_TRUE(OwnerOf(files[i]) == before[i]) << files[i];
    EXPECT_EQ(ReadBytes(files[i]), bytes[i]) << files[i];
  }
  // Beside the shots and the script only the lock of the map the run left open.
  std::vector<std::string> now = FilesIn(folder);
  for (const char* shot : {"script.txt", "before.bmp", "ask.bmp", "cancelled.bmp", "escaped.bmp",
                           ".atlas-lock-maptiles"})
    now.erase(std::remove(now.begin(), now.end(), shot), now.end());
  EXPECT_EQ(now, names);

  run = runAsSaver("key Enter\nkey F9\nkey Enter\nwait 300\nshot notice.bmp\nkey Enter\n");
  ASSERT_EQ(run.status, 0) << run.out;
  Picture notice;
  ASSERT_TRUE(ReadBmp8(folder + "/notice.bmp", notice));
  EXPECT_TRUE(TextShownAt(notice, 310, 210, "     Map exported     ", 4, -1));
  for (const std::string& f : files) {
    const Owner o = OwnerOf(f);
    EXPECT_EQ(o.uid, kSaver) << f;
    EXPECT_EQ(o.gid, kShared) << f;
    EXPECT_EQ(o.mode, 0664u) << f;
  }
}
#endif

}  // namespace
