#include "platform/streamed_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/safe_files.h"

namespace {

std::string Reason(const std::string& file, const std::string& why) {
  return "Cannot write " + file + ": " + why;
}

}  // namespace

StreamedFile::~StreamedFile() { Abandon(); }

bool StreamedFile::Open(const std::string& file, std::string* error) {
  Abandon();
  file_ = file;
  failure_ = 0;
  std::string why;
  if (CheckReplaceable(file, &why)) fd_ = OpenScratchFor(file, scratch_, &why);
  if (fd_ < 0) {
    if (error) *error = Reason(file, why);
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
    if (error) *error = Reason(file_, std::strerror(EBADF));
    return false;
  }
  int err = failure_;
  if (err == 0 && ::fsync(fd_) != 0) err = errno;
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  std::string why = err != 0 ? std::strerror(err) : "";
  if (err == 0 && !PutInPlace({file_, scratch_}, &why)) err = -1;
  if (err != 0) {
    ::unlink(scratch_.c_str());
    scratch_.clear();
    if (error) *error = Reason(file_, why);
    return false;
  }
  scratch_.clear();
  SyncFolderOf(file_);
  return true;
}

void StreamedFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!scratch_.empty()) ::unlink(scratch_.c_str());
  scratch_.clear();
}
