// Which file system the program reaches: the system's, or a test's.
#include "platform/file_system.h"

namespace {

FileSystem* g_testFs = nullptr;

}  // namespace

FileSystem& Fs() { return g_testFs ? *g_testFs : SystemFileSystem(); }

void SetFileSystemForTest(FileSystem* fs) { g_testFs = fs; }
