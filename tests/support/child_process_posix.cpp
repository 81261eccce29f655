/*
 * Runs a program through fork and exec with its output on pipes. RunChild polls the pipes until
 * they all reach their end or the time limit passes, kills the child in the second case, and
 * collects its exit state last. Reading while the child runs matters, since a full pipe would
 * block it. The rest are thin wrappers over the POSIX calls for environment, parent process and
 * named pipes.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// Child side of RunChild: never returns.
[[noreturn]] void Start(const std::string& folder, int outFd, int errFd,
                        const std::vector<std::string>& argv,
                        const std::vector<std::string>* environment) {
  // Comes before the exec, so a relative program path is looked up from folder. _exit skips the
  // exit handlers and buffered output copied from the parent; the caller sees 126 here and 127
  // when the exec fails.
  if (chdir(folder.c_str()) != 0) _exit(126);
  int nothing = open("/dev/null", O_RDONLY);
  if (nothing >= 0) dup2(nothing, 0);
  dup2(outFd, 1);
  dup2(errFd, 2);
  // Copies, because exec wants pointers to non-const characters and arrays ended by a null
  // pointer.
  std::vector<std::string> words = argv, env = environment ? *environment : std::vector<std::string>{};
  std::vector<char*> args, envp;
  for (std::string& w : words) args.push_back(w.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  if (environment) {
    execve(args[0], args.data(), envp.data());
  } else {
    execv(args[0], args.data());
  }
  _exit(127);
}

}  // namespace

ChildRun RunChild(const std::string& folder, const std::vector<std::string>& argv, bool merged,
                  const std::vector<std::string>* environment, int timeoutSeconds) {
  ChildRun run;
  int out[2], err[2] = {-1, -1};
  if (pipe(out) != 0 || (!merged && pipe(err) != 0)) {
    run.err = "RunChild: pipe failed";
    return run;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (!merged) close(err[0]);
    Start(folder, out[1], merged ? out[1] : err[1], argv, environment);
  }
  // While the parent held a write end, reading would never reach the end of the pipe.
  close(out[1]);
  if (!merged) close(err[1]);
  if (pid < 0) {
    close(out[0]);
    if (!merged) close(err[0]);
    run.err = "RunChild: fork failed";
    return run;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  std::vector<pollfd> open{{out[0], POLLIN, 0}};
  if (!merged) open.push_back({err[0], POLLIN, 0});
  char buffer[4096];
  while (!open.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      run.timedOut = true;
      break;
    }
    const int ready = poll(open.data(), open.size(), static_cast<int>(left.count()));
    // After a timeout or an interrupted poll the loop recomputes the time left and decides there.
    if (ready <= 0) continue;
    for (size_t i = 0; i < open.size(); ++i) {
      if (open[i].revents == 0) continue;
      const ssize_t n = read(open[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(open[i].fd);
        open.erase(open.begin() + static_cast<long>(i));
        // Erasing shifts the entries, so the scan stops; the next poll reports a remaining pipe
        // again.
        break;
      }
      (open[i].fd == out[0] ? run.out : run.err).append(buffer, static_cast<size_t>(n));
    }
  }
  for (const pollfd& p : open) close(p.fd);
  // Must come before waitpid, which would otherwise wait for a child that is still running.
  if (run.timedOut) kill(pid, SIGKILL);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  // Leaves status at -1 and signal at 0, so the kill above does not look like the child's own end.
  // Output read so far is kept.
  if (run.timedOut) return run;
  if (WIFEXITED(wstatus)) run.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) run.signal = WTERMSIG(wstatus);
  return run;
}

void SetEnv(const char* name, const char* value) {
  if (value) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

int OtherRunningProcessId() { return static_cast<int>(getppid()); }

const bool kSystemHasPipesInFolders = true;

bool MakeNamedPipe(const std::string& file) { return mkfifo(file.c_str(), 0644) == 0; }
