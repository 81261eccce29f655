// Running another program from a test, the one thing the tests do
// differently on each system (child_process_posix.cpp, child_process_windows.cpp).
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  int status = -1;        // exit status; -1 when it did not end by itself
  int signal = 0;         // the signal that ended it (POSIX only)
  bool timedOut = false;  // killed at the time limit
  std::string out, err;   // standard output and error; all in out when merged
};

// Runs argv (argv[0] a path to the program) in folder, reading nothing, its
// output caught. environment: exactly these NAME=value entries, or this
// process's own when null. Killed after timeoutSeconds.
ChildRun RunChild(const std::string& folder, const std::vector<std::string>& argv, bool merged,
                  const std::vector<std::string>* environment, int timeoutSeconds);

// Sets a variable of this process's environment; removes it for nullptr.
void SetEnv(const char* name, const char* value);

// The id of a process other than this one that runs as long as it does
// (its parent on POSIX, a process of the system on Windows).
int OtherRunningProcessId();

// Named pipes and devices under names in a folder: POSIX has them, Windows
// not. MakeNamedPipe makes one at file where the system has them.
extern const bool kSystemHasPipesInFolders;
bool MakeNamedPipe(const std::string& file);
