// Every row of the header settings table reaches the map file both ways and
// the unsaved check, whatever word it sits in.
#include <cstdint>
#include <vector>

#include "support/files_fixture.h"
#include "files/map_data.h"
#include "model/unsaved.h"
#include "model/header_settings.h"

namespace {

// A value of its own for each setting, inside what the editor allows.
int ValueOf(const HeaderSetting& f) { return Clamped(f, 3 * f.word + 1); }

void SetEveryValue(State& s) {
  for (const HeaderSetting& f : kHeaderSettings) SetHeaderValue(s, f, ValueOf(f));
  s.MapTerrain.Resize(s.MapCellsX, s.MapCellsY);
  s.MapRoads.Resize(s.MapCellsX, s.MapCellsY);
  s.MapRivers.Resize(s.MapCellsX, s.MapCellsY);
}

TEST(HeaderSettings, EverySettingKeepsItsOwnValueThroughTheMapFile) {
  State saved;
  SetEveryValue(saved);
  std::vector<int16_t> words;
  ASSERT_EQ(DecodeMapData(EncodeMapData(saved), words), "");
  State loaded;
  SetMapFromWords(loaded, words);
  for (const HeaderSetting& f : kHeaderSettings) {
    EXPECT_EQ(words[static_cast<size_t>(f.word)], ValueOf(f)) << f.name;
    EXPECT_EQ(HeaderValue(loaded, f), ValueOf(f)) << f.name;
  }
}

// MarkAsSaved keeps the pictures too, so this needs a kit.
TEST_F(FilesTest, EverySettingMovedAwayFromTheSavedMapIsUnsaved) {
  for (const HeaderSetting& f : kHeaderSettings) {
    SetEveryValue(s);
    MarkAsSaved(s);
    ASSERT_FALSE(AnythingUnsaved(s)) << f.name;
    SetHeaderValue(s, f, ValueOf(f) + (ValueOf(f) < f.max ? 1 : -1));
    EXPECT_TRUE(AnythingUnsaved(s)) << f.name;
  }
}

}  // namespace
