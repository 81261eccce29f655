// A Windows user's program data is under %APPDATA%, read wide: the code
// page's form of it cannot hold every name.
#include "platform/users_folder.h"

#include <cstdlib>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

std::string Utf8(const wchar_t* text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
  out.pop_back();   // the terminating zero
  return out;
}

}  // namespace

std::string UsersMapsFolder() {
  const wchar_t* data = _wgetenv(L"APPDATA");
  if (data == nullptr || data[0] == L'\0') return "";
  return Utf8(data) + "\\Orbelin Atlas";
}

std::string WhyNoUsersMapsFolder() { return "APPDATA is not set"; }
