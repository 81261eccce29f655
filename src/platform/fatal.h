// The end of the program on a fault of its own (exit status 3), for code that
// does not use the graphics kit; KitFatal ends the same way.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] inline void ProgramFatal(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "orbelin-atlas: fatal: %s\n", message.c_str());
  std::fflush(stderr);
  std::exit(3);
}
