// A Windows user's program data is under %APPDATA%, read wide: the code
// page's form of it cannot hold every name.
#include "platform/users_folder.h"

#include <cstdlib>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "platform/wide_text.h"

std::string UsersMapsFolder() {
  const wchar_t* data = _wgetenv(L"APPDATA");
  if (data == nullptr || data[0] == L'\0') return "";
  return Utf8FromWide(data) + "\\Orbelin Atlas";
}

std::string WhyNoUsersMapsFolder() { return "APPDATA is not set"; }
