// "default.map" from outside: whatever it holds, the map's base name is one
// the name dialog could have made, a plain name in the current folder.
#include <cstdint>
#include <cstdio>
#include <string>

#include "files/map_name.h"

#include "support/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  UseMaxLen(argc, argv, kDefaultsFileLimit + 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!InScratchFolder()) __builtin_trap();
  std::string text(reinterpret_cast<const char*>(data), size);
  std::string item = ReadTextItem(text);
  if (item.size() > text.size()) __builtin_trap();

  std::FILE* f = std::fopen("default.map", "wb");
  if (!f) __builtin_trap();
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  DefaultsName d = ReadDefaultsName();
  const std::string& name = d.name;
  if (!d.why.empty() && name != "maptiles") __builtin_trap();
  // Used or not, the name is one the name dialog could have made.
  const size_t last = name.find_last_not_of(' ');
  if (last == std::string::npos || last >= 8 ||
      name.substr(0, last + 1).find_first_not_of(
          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") != std::string::npos)
    __builtin_trap();
  return 0;
}
