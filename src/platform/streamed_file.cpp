/*
 * Keeps one scratch file open between Open and Stage or Commit, with fd_ and scratch_ telling what
 * is still to be closed and removed. A failed Write is remembered in failure_ and surfaces when
 * Stage closes the file. Commit is Stage followed by the rename and the folder flush.
 */
#include "platform/streamed_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file_system.h"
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
  failure_.clear();
  std::string why;
  // Abandon has left fd_ at kNoFile, so a refused file and a failed creation meet in the test
  // below.
  if (CheckReplaceable(file, &why)) fd_ = OpenScratchFor(file, scratch_, &why);
  if (fd_ == kNoFile) {
    if (error) *error = Reason(file, why);
    return false;
  }
  return true;
}

bool StreamedFile::Write(const uint8_t* data, size_t size) {
  // After one failure later pieces are refused, as they would leave a gap in the content.
  if (fd_ == kNoFile || !failure_.empty()) return false;
  FsError e;
  if (Fs().Write(fd_, data, size, &e)) return true;
  failure_ = e.text.empty() ? std::strerror(EIO) : e.text;
  return false;
}

bool StreamedFile::Stage(StagedFile& staged, std::string* error) {
  if (fd_ == kNoFile) {
    if (error) *error = Reason(file_, std::strerror(EBADF));
    return false;
  }
  std::string why = failure_;
  FsError e;
  if (why.empty() && !Fs().Flush(fd_, &e)) why = e.text;
  // Closes even after a failure; the earliest reason is kept.
  if (!Fs().Close(fd_, &e) && why.empty()) why = e.text;
  fd_ = kNoFile;
  if (!why.empty()) {
    Fs().Remove(scratch_, nullptr);
    scratch_.clear();
    if (error) *error = Reason(file_, why);
    return false;
  }
  staged = {file_, scratch_};
  // The scratch file is now the caller's; a name left here would make Abandon remove it.
  scratch_.clear();
  return true;
}

bool StreamedFile::Commit(std::string* error) {
  StagedFile staged;
  if (!Stage(staged, error)) return false;
  std::string why;
  if (!PutInPlace(staged, &why)) {
    Fs().Remove(staged.scratch, nullptr);
    if (error) *error = Reason(file_, why.empty() ? "rename failed" : why);
    return false;
  }
  SyncFolderOf(file_);
  return true;
}

void StreamedFile::Abandon() {
  if (fd_ != kNoFile) Fs().Close(fd_, nullptr);
  fd_ = kNoFile;
  if (!scratch_.empty()) Fs().Remove(scratch_, nullptr);
  scratch_.clear();
}
