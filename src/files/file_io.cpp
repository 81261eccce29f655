/*
 * Replaces a file through a synced temporary one and reads a file up to a limit, with each failure
 * reported through Fail.
 */
#include "files/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Takes err as a value because clean-up calls may change errno before the message is made; error
// may be null.
bool Fail(std::string* error, const std::string& what, const std::string& file, int err) {
  if (error) *error = what + " " + file + ": " + std::strerror(err);
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& file, const std::vector<uint8_t>& bytes,
                         std::string* error) {
  std::string temp = file + ".tmp";
  // O_TRUNC clears what an interrupted earlier save may have left under this name.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return Fail(error, "cannot write", file, errno);
  size_t done = 0;
  while (done < bytes.size()) {
    // A write may take fewer bytes than asked, so the loop goes on from done.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands for it.
      int err = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(temp.c_str());
      return Fail(error, "cannot write", file, err);
    }
    done += static_cast<size_t>(n);
  }
  // The data must be on disk before the rename makes it the file.
  int err = ::fsync(fd) != 0 ? errno : 0;
  // Close can report a late write error, but an fsync error came first and is kept.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    return Fail(error, "cannot write", file, err);
  }
  if (std::rename(temp.c_str(), file.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return Fail(error, "cannot replace", file, err);
  }
  return true;
}

bool ReadFileBytes(const std::string& file, size_t limit, std::vector<uint8_t>& bytes,
                   std::string* error) {
  bytes.clear();
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return Fail(error, "cannot read", file, errno);
  // Takes the full limit in memory whatever the file's size, then shrinks to what was read.
  bytes.resize(limit + 1);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  bool failed = std::ferror(f) != 0;
  int err = errno;
  std::fclose(f);
  bytes.resize(got);
  if (failed) return Fail(error, "cannot read", file, err);
  return true;
}
