/*
 * Runs a program through CreateProcessW with inherited pipe handles. RunChild builds one quoted
 * command line and an optional environment block, starts the child, and lets one Drain thread per
 * pipe collect output while it waits for the process. The threads write straight into the result,
 * so they are joined before it is returned. Text arrives as UTF-8 and is widened by Wide for the
 * system calls.
 */
#include "support/child_process.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <cstdlib>
#include <thread>

namespace {

std::wstring Wide(const std::string& text) {
  // MultiByteToWideChar rejects a length of zero. For other text the first call measures and the
  // second converts; no ending null is counted, as the length is given.
  if (text.empty()) return std::wstring();
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

// One argument as the C runtime of the child splits its command line.
std::wstring Quoted(const std::wstring& arg) {
  // An empty argument has to be quoted, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
  std::wstring out = L"\"";
  size_t slashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++slashes;
      continue;
    }
    // Backslashes are special only before a quote: there they are doubled and one more escapes the
    // quote, so \" becomes \\\". Before other characters they stay as they are.
    out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
    slashes = 0;
    out.push_back(c);
  }
  out.append(slashes * 2, L'\\');
  return out + L"\"";
}

// Reads until the last write handle of the pipe is closed, then closes the read handle, which it
// owns from here on.
void Drain(HANDLE pipe, std::string& into) {
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) into.append(buffer, n);
  CloseHandle(pipe);
}

}  // namespace

ChildRun RunChild(const std::string& folder, const std::vector<std::string>& argv, bool merged,
                  const std::vector<std::string>* environment, int timeoutSeconds) {
  ChildRun run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead = nullptr, errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0) ||
      (!merged && !CreatePipe(&errRead, &errWrite, &inherit, 0))) {
    run.err = "RunChild: pipe failed";
    return run;
  }
  // CreatePipe made both ends inheritable; the read ends belong to this process alone.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  if (!merged) SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               OPEN_EXISTING, 0, nullptr);

  std::wstring line;
  for (const std::string& a : argv) line += (line.empty() ? L"" : L" ") + Quoted(Wide(a));
  std::wstring block;
  if (environment) {
    // Each entry ends in a null and one more ends the block: A=1, null, B=2, null, null.
    for (const std::string& e : *environment) block += Wide(e) + L'\0';
    block += L'\0';
  }
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nothing;
  start.hStdOutput = outWrite;
  start.hStdError = merged ? outWrite : errWrite;
  PROCESS_INFORMATION child{};
  const BOOL started = CreateProcessW(
      Wide(argv[0]).c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
      environment ? block.data() : nullptr, Wide(folder).c_str(), &start, &child);
  // With these copies open the Drain threads would never see the end of their pipes.
  CloseHandle(outWrite);
  if (!merged) CloseHandle(errWrite);
  if (nothing != INVALID_HANDLE_VALUE) CloseHandle(nothing);
  if (!started) {
    CloseHandle(outRead);
    if (!merged) CloseHandle(errRead);
    run.err = "RunChild: cannot start " + argv[0] + " (error " + std::to_string(GetLastError()) + ")";
    return run;
  }

  std::thread outReader(Drain, outRead, std::ref(run.out));
  std::thread errReader;
  if (!merged) errReader = std::thread(Drain, errRead, std::ref(run.err));
  if (WaitForSingleObject(child.hProcess, static_cast<DWORD>(timeoutSeconds) * 1000) != WAIT_OBJECT_0) {
    run.timedOut = true;
    TerminateProcess(child.hProcess, 1);
    // TerminateProcess only requests the end, so this waits until the process is really gone.
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  outReader.join();
  if (errReader.joinable()) errReader.join();
  DWORD code = 0;
  // After a timeout status stays -1 instead of the 1 given to TerminateProcess.
  if (!run.timedOut && GetExitCodeProcess(child.hProcess, &code)) run.status = static_cast<int>(code);
  CloseHandle(child.hProcess);
  CloseHandle(child.hThread);
  return run;
}

// The C runtime's copy, which getenv reads, and the process's own, which
// child processes get.
void SetEnv(const char* name, const char* value) {
  // An empty value removes the variable here, so "" acts like nullptr.
  _putenv_s(name, value ? value : "");
}

int OtherRunningProcessId() {
  int found = 0;
  HANDLE all = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32W entry{};
  // Process32FirstW fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(all, &entry); more && found == 0;
       more = Process32NextW(all, &entry)) {
    // Takes the first listed process that is neither id 0 nor this one; the result is 0 if there
    // is none.
    if (entry.th32ProcessID != 0 && entry.th32ProcessID != GetCurrentProcessId()) {
      found = static_cast<int>(entry.th32ProcessID);
    }
  }
  CloseHandle(all);
  return found;
}

const bool kSystemHasPipesInFolders = false;

bool MakeNamedPipe(const std::string&) { return false; }
