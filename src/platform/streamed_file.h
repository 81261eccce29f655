// A file written piece by piece, as safely as a whole one (platform/safe_files.h):
// the pieces go to a fresh scratch name beside it, created exclusively and
// never through a link, with the old file's permissions; Commit flushes it and
// renames it over the file. A file the user made read-only is not replaced.
// Until Commit, and after any failure, the old file stays as it was and no
// scratch file is left. Stage instead hands the flushed scratch file over, for
// a save of several files to put in place with the others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"
#include "platform/safe_files.h"

class StreamedFile {
 public:
  StreamedFile() = default;
  StreamedFile(const StreamedFile&) = delete;
  StreamedFile& operator=(const StreamedFile&) = delete;
  ~StreamedFile();   // an uncommitted file is abandoned

  bool Open(const std::string& file, std::string* error);
  // false after a failure; the reason comes from Commit.
  bool Write(const uint8_t* data, size_t size);
  bool Commit(std::string* error);
  // Flushes and closes the scratch file; staged then names it, and removing
  // it is the caller's. On failure nothing is left.
  bool Stage(StagedFile& staged, std::string* error);
  void Abandon();
  // The system's reason of a failed Write, else empty.
  const std::string& WriteFailure() const { return failure_; }

 private:
  std::string file_, scratch_;
  FsHandle fd_ = kNoFile;
  std::string failure_;   // the reason of the first failed write
};
