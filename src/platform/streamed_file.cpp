#include "platform/streamed_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason(const std::string& file, int err) {
  return "Cannot write " + file + ": " + std::strerror(err);
}

std::string FolderOf(const std::string& file) {
  size_t slash = file.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

}  // namespace

StreamedFile::~StreamedFile() { Abandon(); }

bool StreamedFile::Open(const std::string& file, std::string* error) {
  Abandon();
  file_ = file;
  failure_ = 0;
  // O_EXCL and O_NOFOLLOW: never write through a file or link already there.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    scratch_ = file + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd_ = ::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    if (error) *error = Reason(file, errno);
    scratch_.clear();
    return false;
  }
  return true;
}

bool StreamedFile::Write(const uint8_t* data, size_t size) {
  if (fd_ < 0 || failure_ != 0) return false;
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      failure_ = errno;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool StreamedFile::Commit(std::string* error) {
  if (fd_ < 0) {
    if (error) *error = Reason(file_, EBADF);
    return false;
  }
  int err = failure_;
  if (err == 0 && ::fsync(fd_) != 0) err = errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err == 0 && ::rename(scratch_.c_str(), file_.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(scratch_.c_str());
    scratch_.clear();
    if (error) *error = Reason(file_, err);
    return false;
  }
  scratch_.clear();
  // The rename lasts only once the folder is on disk too.
  int dir = ::open(FolderOf(file_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

void StreamedFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!scratch_.empty()) ::unlink(scratch_.c_str());
  scratch_.clear();
}
