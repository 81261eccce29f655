// POSIX hands the program its arguments as they were typed: UTF-8 here.
#include "platform/program_arguments.h"

ProgramArguments::ProgramArguments(int argc, char** argv) : words_(argv, argv + argc) { Point(); }

void ProgramArguments::Point() {
  for (std::string& w : words_) pointers_.push_back(w.data());
  pointers_.push_back(nullptr);
}
