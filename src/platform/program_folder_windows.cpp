// The Windows build's SDL has no file-system part: the program's own path
// comes from the system, wide, so any letters in it survive.
#include "platform/program_folder.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <vector>

#include "platform/wide_text.h"

std::string ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return "";
    if (n < path.size()) break;
    path.resize(path.size() * 2);
  }
  const std::wstring wide(path.data());
  const size_t cut = wide.find_last_of(L"\\/");
  if (cut == std::wstring::npos) return "";
  const std::wstring folder = wide.substr(0, cut + 1);
  return Utf8FromWide(folder.c_str());
}
