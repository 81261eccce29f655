// How the map's files are named from its base name.
#pragma once

#include <string>

// Base name without its trailing blanks, plus the extension (".bin", ".pal", ".bmp").
inline std::string MapFileName(const std::string& base, const std::string& extension) {
  size_t end = base.find_last_not_of(' ');
  return (end == std::string::npos ? std::string() : base.substr(0, end + 1)) + extension;
}
