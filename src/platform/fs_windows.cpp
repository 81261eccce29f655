// The file-system seam on Windows. Names are UTF-8 in the program and wide
// (UTF-16) for the system; every call is the wide form.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>

#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace {

constexpr DWORD kChunk = 1 << 20;
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr const char* kInUse = "it is open in another program; close it there and try again";

std::wstring Wide(const std::string& path) {
  std::string name = path;
  std::replace(name.begin(), name.end(), '/', '\\');
  return WideFromUtf8(name);
}

// The wording of an error. The common ones read as on every other system, so
// the program's boxes say the same everywhere; the rest in the system's own
// words, without the closing full stop and line break.
std::string SystemText(DWORD err) {
  switch (err) {
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: return kInUse;
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: return "No such file or directory";
    case ERROR_FILE_EXISTS: case ERROR_ALREADY_EXISTS: return "File exists";
    case ERROR_ACCESS_DENIED: return "Permission denied";
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return "No space left on device";
    case ERROR_WRITE_PROTECT: return "Read-only file system";
    case ERROR_DIRECTORY: return "Not a directory";
    default: break;
  }
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n ? Utf8FromWide(text, static_cast<int>(n)) : "error " + std::to_string(err);
  LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.' ||
                          out.back() == ' ')) {
    out.pop_back();
  }
  return out;
}

FsFault FaultOf(DWORD err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return FsFault::kMissing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FsFault::kExists;
    default:
      return FsFault::kFailed;
  }
}

bool Fail(FsError* error, FsFault fault, DWORD code, const std::string& text) {
  if (error) *error = FsError{fault, static_cast<int>(code), text};
  return false;
}

bool FailLast(FsError* error) {
  DWORD err = GetLastError();
  return Fail(error, FaultOf(err), err, SystemText(err));
}

HANDLE Handle(FsHandle file) { return reinterpret_cast<HANDLE>(file); }
FsHandle Wrap(HANDLE h) { return reinterpret_cast<FsHandle>(h); }

bool IsFolder(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Whether another program holds path open without letting it be replaced.
bool OpenElsewhere(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), DELETE, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    CloseHandle(h);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

bool LockByte(HANDLE h, int byte, bool lock) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(byte);
  if (!lock) return UnlockFileEx(h, 0, 1, 0, &at);
  return LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

class WindowsFileSystem final : public FileSystem {
 public:
  bool ReadFile(const std::string& path, size_t cap, std::vector<uint8_t>& bytes,
                FsError* error) override {
    bytes.clear();
    std::wstring wide = Wide(path);
    // Others may go on writing, renaming or removing it while it is read.
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_ACCESS_DENIED && IsFolder(wide)) {
        return Fail(error, FsFault::kNotRegular, 0, "not a regular file");
      }
      return FailLast(error);
    }
    bool ok = ReadOpened(h, cap, bytes, error);
    CloseHandle(h);
    if (!ok) bytes.clear();
    return ok;
  }

  FsInfo Inspect(const std::string& path, bool followLink) override {
    FsInfo info;
    std::wstring wide = Wide(path);
    DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    HANDLE h = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      // A file opened without sharing still answers for its attributes.
      WIN32_FILE_ATTRIBUTE_DATA data{};
      if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) return info;
      Describe(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, followLink, info);
      return info;
    }
    BY_HANDLE_FILE_INFORMATION data{};
    if (GetFileInformationByHandle(h, &data)) {
      Describe(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, followLink, info);
      info.volume = data.dwVolumeSerialNumber;
      info.id = (static_cast<uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
      if (GetFileType(h) != FILE_TYPE_DISK) info.kind = FsKind::kOther;
    }
    CloseHandle(h);
    return info;
  }

  FsInfo InspectOpen(FsHandle file) override {
    FsInfo info;
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(Handle(file), &data)) return info;
    Describe(data.dwFileAttributes, data.nFileSizeHigh, data.nFileSizeLow, true, info);
    info.volume = data.dwVolumeSerialNumber;
    info.id = (static_cast<uint64_t>(data.nFileIndexHigh) << 32) | data.nFileIndexLow;
    return info;
  }

  // A replaced file is the saver's here as everywhere on Windows; there is no
  // owner the program could keep, so none to ask about.
  bool ReplaceKeepsOwner(const std::string& /*path*/, std::string* /*owner*/) override {
    return true;
  }

  bool ListFolder(const std::string& folder, std::vector<std::string>& names,
                  FsError* error) override {
    names.clear();
    std::wstring pattern = Wide(folder.empty() ? "." : folder) + L"\\*";
    WIN32_FIND_DATAW entry{};
    HANDLE find = FindFirstFileW(pattern.c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;   // a drive's empty root
      return FailLast(error);
    }
    do {
      std::string name = Utf8FromWide(entry.cFileName);
      if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileW(find, &entry));
    DWORD err = GetLastError();
    FindClose(find);
    if (err != ERROR_NO_MORE_FILES) return Fail(error, FaultOf(err), err, SystemText(err));
    return true;
  }

  std::string CurrentFolder() override {
    DWORD n = GetCurrentDirectoryW(0, nullptr);
    std::wstring buffer(n, L'\0');
    n = GetCurrentDirectoryW(n, buffer.data());
    if (n == 0) return "";
    std::string folder = Utf8FromWide(buffer.data(), static_cast<int>(n));
    std::replace(folder.begin(), folder.end(), '\\', '/');
    return folder;
  }

  bool ChangeFolder(const std::string& path, FsError* error) override {
    return SetCurrentDirectoryW(Wide(path).c_str()) || FailLast(error);
  }

  // Private as the folder holding it makes it: a user's own folders are.
  bool MakeFolder(const std::string& path, FsError* error) override {
    return CreateDirectoryW(Wide(path).c_str(), nullptr) || FailLast(error);
  }

  // A new file gets the permissions the folder gives every new file; a
  // replaced one has nothing of its own to keep but its read-only mark,
  // which its writer refuses beforehand.
  FsHandle Create(const std::string& path, const std::string& /*permissionsOf*/,
                  FsError* error) override {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) return FailLast(error), kNoFile;
    return Wrap(h);
  }

  bool Write(FsHandle file, const uint8_t* data, size_t size, FsError* error) override {
    while (size > 0) {
      DWORD n = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(size, kChunk));
      if (!WriteFile(Handle(file), data, want, &n, nullptr)) return FailLast(error);
      data += n;
      size -= n;
    }
    return true;
  }

  bool Flush(FsHandle file, FsError* error) override {
    return FlushFileBuffers(Handle(file)) || FailLast(error);
  }

  bool Close(FsHandle file, FsError* error) override {
    return CloseHandle(Handle(file)) || FailLast(error);
  }

  // Write-through: the rename is on the disk when it returns.
  bool Rename(const std::string& from, const std::string& to, FsError* error) override {
    std::wstring target = Wide(to);
    if (MoveFileExW(Wide(from).c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    DWORD err = GetLastError();
    if ((err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION) && OpenElsewhere(target)) {
      return Fail(error, FsFault::kBusy, err, kInUse);
    }
    return Fail(error, FaultOf(err), err, SystemText(err));
  }

  // Windows lets a program flush a folder only where it may write the
  // folder itself; the names in it are journaled by the disk and renames are
  // written through, so a folder that refuses the flush is not an error.
  bool FlushFolder(const std::string& folder, FsError* error) override {
    std::wstring wide = Wide(folder.empty() ? "." : folder);
    HANDLE h = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (IsFolder(wide)) return true;
      return FailLast(error);
    }
    FlushFileBuffers(h);
    CloseHandle(h);
    return true;
  }

  bool Remove(const std::string& path, FsError* error) override {
    std::wstring wide = Wide(path);
    if (DeleteFileW(wide.c_str())) return true;
    DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return true;
    if (err == ERROR_SHARING_VIOLATION || (err == ERROR_ACCESS_DENIED && OpenElsewhere(wide))) {
      return Fail(error, FsFault::kBusy, err, kInUse);
    }
    return Fail(error, FaultOf(err), err, SystemText(err));
  }

  bool HardLink(const std::string& existing, const std::string& name,
                FsError* error) override {
    if (CreateHardLinkW(Wide(name).c_str(), Wide(existing).c_str(), nullptr)) return true;
    DWORD err = GetLastError();
    switch (err) {
      case ERROR_ALREADY_EXISTS: case ERROR_FILE_EXISTS: case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND: case ERROR_ACCESS_DENIED: case ERROR_DISK_FULL:
      case ERROR_SHARING_VIOLATION:
        return Fail(error, FaultOf(err), err, SystemText(err));
      default:   // FAT and network disks: no second links
        return Fail(error, FsFault::kUnsupported, err, SystemText(err));
    }
  }

  // Windows gives files no owner or permission bits the program keeps: the
  // lock file is one every user of the folder may open.
  FsHandle OpenLockFile(const std::string& path, bool create, const std::string& /*permissionsOf*/,
                        FsError* error) override {
    HANDLE h = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                           create ? OPEN_ALWAYS : OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return FailLast(error), kNoFile;
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(h, &data) ||
        (data.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
      CloseHandle(h);
      return Fail(error, FsFault::kNotRegular, 0, "not a regular file"), kNoFile;
    }
    return Wrap(h);
  }

  // Byte-range locks of the handle, as the POSIX form's open-file locks. They
  // lie past the end of the empty lock file, so they keep no one from its bytes.
  FsFault TryLock(FsHandle lockFile, int byte) override {
    if (LockByte(Handle(lockFile), byte, true)) return FsFault::kNone;
    DWORD err = GetLastError();
    return err == ERROR_LOCK_VIOLATION || err == ERROR_IO_PENDING ? FsFault::kBusy
                                                                   : FsFault::kUnsupported;
  }

  void Unlock(FsHandle lockFile, int byte) override { LockByte(Handle(lockFile), byte, false); }

  int ProcessId() override { return static_cast<int>(GetCurrentProcessId()); }

  bool ProcessRunning(int pid) override {
    HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                           static_cast<DWORD>(pid));
    if (h == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;   // no such process
    bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return running;
  }

 private:
  static void Describe(DWORD attributes, DWORD sizeHigh, DWORD sizeLow, bool followLink,
                       FsInfo& info) {
    info.kind = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followLink ? FsKind::kLink
                : (attributes & FILE_ATTRIBUTE_DIRECTORY)                  ? FsKind::kFolder
                                                                           : FsKind::kRegular;
    info.size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    info.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
  }

  static bool ReadOpened(HANDLE h, size_t cap, std::vector<uint8_t>& bytes, FsError* error) {
    BY_HANDLE_FILE_INFORMATION data{};
    if (!GetFileInformationByHandle(h, &data)) return FailLast(error);
    if (GetFileType(h) != FILE_TYPE_DISK || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return Fail(error, FsFault::kNotRegular, 0, "not a regular file");
    }
    uint64_t size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    if (size > cap) return Fail(error, FsFault::kTooLarge, 0, "the file is larger than any valid one");
    // Reading on one byte past the cap tells a file that grew since.
    bytes.reserve(static_cast<size_t>(size) + 1);
    std::vector<uint8_t> buffer(64 * 1024);
    while (bytes.size() <= cap) {
      DWORD want = static_cast<DWORD>(std::min(buffer.size(), cap + 1 - bytes.size()));
      DWORD n = 0;
      if (!::ReadFile(h, buffer.data(), want, &n, nullptr)) return FailLast(error);
      if (n == 0) break;
      bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + n);
    }
    if (bytes.size() > cap) {
      return Fail(error, FsFault::kTooLarge, 0, "the file is larger than any valid one");
    }
    return true;
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WindowsFileSystem fs;
  return fs;
}
