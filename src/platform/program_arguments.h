// The program's arguments in UTF-8, the encoding of every name in the
// program, whatever encoding the system hands to main. Made first thing in
// main: on Windows it also keeps the standard output and error from adding a
// carriage return before each line feed.
#pragma once

#include <string>
#include <vector>

class ProgramArguments {
 public:
  ProgramArguments(int argc, char** argv);
  ProgramArguments(const ProgramArguments&) = delete;
  ProgramArguments& operator=(const ProgramArguments&) = delete;
  int Count() const { return static_cast<int>(words_.size()); }
  // argv as main has it, each word in UTF-8, ending with a null pointer.
  char** Values() { return pointers_.data(); }

 private:
  void Point();
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};
