// Where the running program's own file lies, to find what is installed beside it.
#pragma once

#include <string>

// The folder of the program's executable, ending in a separator; empty when
// the system cannot tell.
std::string ProgramFolder();
