// orbelin-atlas export / import: the map's files converted without a window.
#pragma once

#include <string>

// Whether the first argument asks for the command line (export, import, help
// or version) rather than for the editor.
bool IsCommandLine(const std::string& first);
// Runs the command of argv[1..]; the exit status (1 for any error).
int RunCommandLine(int argc, char** argv);
