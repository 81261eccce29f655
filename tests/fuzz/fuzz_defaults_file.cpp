// "default.map" from outside: whatever it holds, the map's base name stays a
// plain name in the current folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/map_name.h"

#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!InScratchFolder()) __builtin_trap();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string item = ReadTextItem(text);
  if (item.size() > text.size()) __builtin_trap();

  std::FILE* f = std::fopen("default.map", "wb");
  if (!f) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  std::string name = ReadDefaultsFile();
  if (name.empty() || name.find_first_of("/\\") != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
    __builtin_trap();
  return 0;
}
