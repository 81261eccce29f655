// A piece of work run as another editor would run it: in a child process,
// killed at a chosen moment (POSIX only: fork and SIGKILL).
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/file_lock.h"
#include "platform/safe_files.h"

// Runs work in a child and waits for it; killed after killAfterUs unless
// that is negative. True when the kill came before the work ended.
template <typename Work>
bool RunInChild(Work work, int killAfterUs = -1) {
  // The child is the editor now: a lock shared with it would outlive it.
  EditorMapLock().Close();
  const pid_t pid = ::fork();
  if (pid == 0) {
    work();
    ::_exit(0);
  }
  if (killAfterUs >= 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Step hooks for the child: the writers' steps counted, and a kill at step
// g_killAt (counted from 1).
inline int g_steps = 0, g_killAt = 0;

inline bool CountStep(FileStep) {
  ++g_steps;
  return true;
}

inline bool KillAtStep(FileStep) {
  if (++g_steps == g_killAt) ::raise(SIGKILL);
  return true;
}
