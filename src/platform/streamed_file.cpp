#include "platform/streamed_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/safe_files.h"

namespace {

constexpr int kNameTries = 1000;

std::string Reason(const std::string& file, const std::string& why) {
  return "Cannot write " + file + ": " + why;
}

// The permissions of the file being replaced; 0 when there is none.
mode_t OldMode(const std::string& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return st.st_mode & 0777;
}

}  // namespace

StreamedFile::~StreamedFile() { Abandon(); }

bool StreamedFile::Open(const std::string& file, std::string* error) {
  Abandon();
  file_ = file;
  failure_ = 0;
  std::string why;
  if (!CheckReplaceable(file, &why)) {
    if (error) *error = Reason(file, why);
    return false;
  }
  // The scratch names of the one safe writer, so a start after a crash knows them.
  for (int n = 0; n < kNameTries && fd_ < 0; ++n) {
    scratch_ = ScratchName(ScratchKind::kNew, file, static_cast<int>(::getpid()), n);
    fd_ = ::open(scratch_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  const mode_t mode = OldMode(file);
  if (fd_ >= 0 && mode != 0 && ::fchmod(fd_, mode) != 0) {
    const int err = errno;
    Abandon();
    errno = err;
  }
  if (fd_ < 0) {
    if (error) *error = Reason(file, std::strerror(errno));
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
