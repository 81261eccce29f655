// The map's base name: the rule it keeps, and "default.map" that names it.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char* kDefaultsFile = "default.map";
inline constexpr const char* kBuiltInName = "maptiles";   // when default.map names none
// "default.map" holds one short line; a larger file is not read.
constexpr size_t kDefaultsFileLimit = 4096;

// Empty when name may be a map's base name (what the name dialog makes:
// letters and digits, 8 at most, blanks at the end), else why not.
std::string WhyNotAMapName(const std::string& name);

// Reads one text item from a line as the program's files store them.
std::string ReadTextItem(const std::string& line);
// The base name start-up uses: from "default.map", else "maptiles". A name
// the name dialog could not have made is refused: why says why, refused
// holds it.
struct DefaultsName {
  std::string name, refused, why;
};
DefaultsName ReadDefaultsName();
// Makes name the one start-up uses; false with why when the file was not written.
bool WriteDefaultsName(const std::string& name, std::string* error);
