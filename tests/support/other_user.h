// Files of another user, for the tests that need them: throw-away user and
// group ids (no entry in the system's user list is needed) and two ways to
// act as such a user, a forked body or a program started through setpriv.
// Only the superuser can make them; the tests skip elsewhere. POSIX only.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace other_user {

// The map's owner and the colleague who saves it, both in the shared group;
// the saver's own group comes first, as a login's does.
constexpr uid_t kOwner = 61001, kSaver = 61002;
constexpr gid_t kShared = 61100, kSaversOwn = 61200;

inline bool CanActAsOthers() { return ::geteuid() == 0; }

// A folder of the shared group that its members may write (not set-group-id,
// so a new file gets its maker's own group).
inline bool ShareFolder(const std::string& folder) {
  return ::chown(folder.c_str(), 0, kShared) == 0 && ::chmod(folder.c_str(), 0775) == 0;
}

inline bool GiveFile(const std::string& file, uid_t uid, gid_t gid, mode_t mode) {
  return ::chown(file.c_str(), uid, gid) == 0 && ::chmod(file.c_str(), mode) == 0;
}

struct Owner {
  uid_t uid = 0;
  gid_t gid = 0;
  mode_t mode = 0;
  ino_t id = 0;
  bool operator==(const Owner&) const = default;
};

inline Owner OwnerOf(const std::string& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return {};
  return {st.st_uid, st.st_gid, st.st_mode & 07777, st.st_ino};
}

// Runs body in a child process as uid with primary group gid, also in the
// shared group, and gives back the text it returned. The child ends with
// _exit: whatever body leaves open stays open until then, as in a crash.
inline std::string InChildAs(uid_t uid, gid_t gid, const std::function<std::string()>& body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    const gid_t groups[] = {gid, kShared};
    std::string out = ::setgroups(2, groups) == 0 && ::setgid(gid) == 0 && ::setuid(uid) == 0
                          ? body()
                          : "could not become the user";
    (void)!::write(pipeFds[1], out.data(), out.size());
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return out;
}

// argv started as the saver (through util-linux's setpriv).
inline std::vector<std::string> AsSaver(const std::vector<std::string>& argv) {
  std::vector<std::string> run{"/usr/bin/setpriv", "--reuid=" + std::to_string(kSaver),
                               "--regid=" + std::to_string(kSaversOwn),
                               "--groups=" + std::to_string(kSaversOwn) + "," + std::to_string(kShared),
                               "--"};
  run.insert(run.end(), argv.begin(), argv.end());
  return run;
}

}  // namespace other_user
#endif
