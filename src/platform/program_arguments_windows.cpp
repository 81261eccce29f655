// Windows hands main its arguments in the user's code page, which cannot
// hold every name; the wide command line can.
#include "platform/program_arguments.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

#include "platform/wide_text.h"

ProgramArguments::ProgramArguments(int argc, char** argv) {
  // What the program prints is the same bytes on every system: no carriage
  // return put before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide != nullptr && n == argc) {
    for (int i = 0; i < n; ++i) words_.push_back(Utf8FromWide(wide[i]));
  } else {
    words_.assign(argv, argv + argc);
  }
  LocalFree(wide);
  Point();
}

void ProgramArguments::Point() {
  for (std::string& w : words_) pointers_.push_back(w.data());
  pointers_.push_back(nullptr);
}
