// A disk that fills up for real: a tmpfs of a chosen size at "disk" in the
// current folder, mounted in a mount namespace of this process alone, so
// nothing outside the test sees it. Linux with the right to mount only.
#pragma once

#ifdef __linux__
#include <sched.h>
#include <sys/mount.h>
#endif

#include <filesystem>
#include <string>

// False where none can be mounted.
inline bool MountSmallDisk(int kilobytes) {
#ifdef __linux__
  static bool unshared = ::unshare(CLONE_NEWNS) == 0 &&
                         ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  std::error_code ignored;
  std::filesystem::create_directory("disk", ignored);
  const std::string size = "size=" + std::to_string(kilobytes) + "k";
  return unshared && ::mount("tmpfs", "disk", "tmpfs", 0, size.c_str()) == 0;
#else
  (void)kilobytes;
  return false;
#endif
}

inline bool UnmountSmallDisk() {
#ifdef __linux__
  return ::umount("disk") == 0;
#else
  return false;
#endif
}
