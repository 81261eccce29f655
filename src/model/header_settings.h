// The map's header settings as one table: the map file's loader and saver,
// the unsaved check, the size dialogs, a blank map and the TMX properties all
// read these rows, so a new setting is one row here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/document.h"

struct HeaderSetting {
  const char* name;              // the setting's name, also its TMX property
  int word;                      // its header word in the map file, 1..15
  int Document::*value;          // where the document holds it, or
  int coordParam;                // 1..5: CoordParams[coordParam] (value is null)
  std::optional<int> blank;      // a blank map's value; none: a blank map keeps it
  int zeroLoadsAs;               // what a stored 0 becomes at load (0: stays 0)
  int min, max;                  // what the editor lets it take
  int loadMin;                   // the lowest a map file may hold; below, or above max, it is damaged
  bool tmxProperty;              // kept as a TMX property (the map size is the TMX map's own)
};

constexpr int kAnyWord = INT16_MIN, kTopWord = INT16_MAX;

// In the order the TMX export writes the properties.
inline constexpr std::array<HeaderSetting, 15> kHeaderSettings{{
    {"MapCellsX", 1, &Document::MapCellsX, 0, 32, 20, 1, kTopWord, 1, false},
    {"MapCellsY", 2, &Document::MapCellsY, 0, 24, 20, 1, kTopWord, 1, false},
    {"CellW", 3, &Document::CellW, 0, 50, 50, 10, 200, 1, true},
    {"CellH", 4, &Document::CellH, 0, 50, 50, 10, 200, 1, true},
    {"aHex", 13, &Document::aHex, 0, 6, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"MapGrain", 15, &Document::MapGrain, 0, std::nullopt, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"ShowNumbers", 10, &Document::ShowNumbers, 0, -1, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"ShowDots", 11, &Document::ShowDots, 0, 0, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"ShowHexsides", 12, &Document::ShowHexsides, 0, -1, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"TileCount", 14, &Document::TileCount, 0, 2, 9, 1, kMaxTiles, 1, true},
    {"CoordParams1", 5, nullptr, 1, 0, 100, kAnyWord, kTopWord, kAnyWord, true},
    {"CoordParams2", 6, nullptr, 2, 100, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"CoordParams3", 7, nullptr, 3, 0, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"CoordParams4", 8, nullptr, 4, 0, 0, kAnyWord, kTopWord, kAnyWord, true},
    {"CoordParams5", 9, nullptr, 5, 1, 100, kAnyWord, kTopWord, kAnyWord, true},
}};

// Header words 1..15 carry the settings; words 16..20 stay 0.
constexpr int kMapHeaderFields = 15;

// Each word is one setting's, and each setting lives in one place.
constexpr bool HeaderSettingsWellFormed() {
  for (int k = 1; k <= kMapHeaderFields; ++k) {
    int rows = 0;
    for (const HeaderSetting& f : kHeaderSettings) rows += f.word == k;
    if (rows != 1) return false;
  }
  for (const HeaderSetting& f : kHeaderSettings) {
    if ((f.value == nullptr) == (f.coordParam == 0)) return false;
    if (f.loadMin > f.min || f.min > f.max) return false;
    if (f.blank && (*f.blank < f.min || *f.blank > f.max)) return false;
  }
  return true;
}
static_assert(HeaderSettingsWellFormed());

constexpr const HeaderSetting& HeaderSettingNamed(std::string_view name) {
  for (const HeaderSetting& f : kHeaderSettings)
    if (name == f.name) return f;
  throw "no such header setting";   // a compile-time error where it is used as a constant
}

// The row of header word k, or null for a word no setting uses.
const HeaderSetting* HeaderSettingOfWord(int k);

// Cell sizes the cell size dialog allows; a loaded file may not exceed the top.
constexpr int kMinCellSize = HeaderSettingNamed("CellW").min;
constexpr int kMaxCellSize = HeaderSettingNamed("CellW").max;

int HeaderValue(const Document& d, const HeaderSetting& f);
// v brought into the range the editor allows.
constexpr int Clamped(const HeaderSetting& f, int v) { return v < f.min ? f.min : v > f.max ? f.max : v; }
// Numbering parameters keep 16 bits; the other settings take v as it is.
void SetHeaderValue(Document& d, const HeaderSetting& f, int v);

// What the setting stored as raw becomes when the map is loaded.
constexpr int WordAsLoaded(const HeaderSetting& f, int raw) {
  return raw == 0 && f.zeroLoadsAs != 0 ? f.zeroLoadsAs : raw;
}
// The same for header word k (1..20); words of no setting load as they are.
int HeaderWordAsLoaded(int k, int raw);
