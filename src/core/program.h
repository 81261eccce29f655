#pragma once

#include <string>

// Start-up, main loop and shut-down, on the map named (empty: the one
// default.map names) in the current folder. Returns the process exit status.
int RunProgram(const std::string& map = "");
