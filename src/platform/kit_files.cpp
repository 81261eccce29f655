// Whole-file reading and writing for the kit's file formats.
#include "platform/kit_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}

std::string Reason(const std::string& doing, const std::string& file, int err) {
  return "Cannot " + doing + " " + file + ": " + std::strerror(err);
}

// One write may take only part of the data, so the loop moves on by what was taken. A call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool WriteFileAtomic(const std::string& file, const std::vector<uint8_t>& bytes,
                     std::string* error) {
  // O_EXCL: never write through a file or link that is already there.
  std::string temp;
  int fd = -1;
  // Only a name already in use leads to the next number; another error, such as a missing folder,
  // would recur and ends the loop at once.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = file + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    SetError(error, Reason("write", file, errno));
    return false;
  }
  // The data is flushed to disk before the rename, so the final name does not come to stand for
  // contents still unwritten.
  bool ok = WriteAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
  // Saved at once because close may overwrite errno. A close error is reported only if nothing
  // failed earlier.
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    SetError(error, Reason("write", file, err));
  }
  return ok;
}

bool ReadWholeFile(const std::string& file, std::vector<uint8_t>& bytes, std::string* error) {
  bytes.clear();
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, Reason("read", file, errno));
    return false;
  }
  struct stat st {};
  // A folder can be opened for reading, so it is caught here with a clear reason.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    SetError(error, Reason("read", file, EISDIR));
    return false;
  }
  uint8_t buffer[65536];
  // Reads until the end instead of relying on the size from fstat, which may change meanwhile. An
  // error midway leaves the part already read in bytes.
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      SetError(error, Reason("read", file, err));
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}
