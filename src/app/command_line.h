// orbelin-atlas export / import: the map's files converted without a window.
#pragma once

// Runs the command of argv[1..]; the exit status (1 for any error).
int RunCommandLine(int argc, char** argv);
