#include "tests/support/child_process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace quorbix {
namespace testing {

namespace {

#ifdef _WIN32
constexpr DWORD kHelperWaitMs = 120000;
constexpr int kStartAttempts = 5;
constexpr DWORD kStartRetryMs = 200;
#endif

// The folder of the running program, with its separator.
std::string ProgramFolder() {
  char path[4096] = {};
#ifdef _WIN32
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path) - 1);
  if (length == 0) return "";
#else
  ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return "";
#endif
  std::string program(path);
  return program.substr(0, program.find_last_of("\\/") + 1);
}

}  // namespace

int ChildExitCode(HRESULT result) {
  if (result == S_OK) return kChildSaved;
  if (result == E_ENGINE_BUSY) return kChildBusy;
  if (result == E_ENGINE_WRITE) return kChildWriteFailed;
  return kChildFailed;
}

#ifdef _WIN32
int RunHelper(const std::string& program, const std::vector<std::string>& args) {
  std::string path = ProgramFolder() + program + ".exe";
  std::string line = "\"" + path + "\"";
  for (const std::string& arg : args) line += " \"" + arg + "\"";
  STARTUPINFOA startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process = {};
  // Wine on a loaded machine now and then fails a start with an internal error (1359)
  // that the next try does not meet; a child that truly cannot start fails every try.
  DWORD startError = 0;
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    if (attempt > 0) Sleep(kStartRetryMs);
    if (CreateProcessA(path.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                       &startup, &process)) {
      startError = 0;
      break;
    }
    startError = GetLastError();
    if (startError == ERROR_FILE_NOT_FOUND || startError == ERROR_PATH_NOT_FOUND) break;
  }
  if (startError != 0) {
    fprintf(stderr, "cannot start %s: error %lu\n", line.c_str(), startError);
    return -1;
  }
  DWORD code = static_cast<DWORD>(-1);
  // A child takes a fraction of a second even on a slow machine; one that hangs is named
  // here instead of the whole test program running into its time limit.
  if (WaitForSingleObject(process.hProcess, kHelperWaitMs) != WAIT_OBJECT_0) {
    fprintf(stderr, "%s did not end within %lu s\n", line.c_str(), kHelperWaitMs / 1000);
    TerminateProcess(process.hProcess, static_cast<UINT>(-1));
  } else if (!GetExitCodeProcess(process.hProcess, &code)) {
    fprintf(stderr, "no exit code of %s: error %lu\n", line.c_str(), GetLastError());
    code = static_cast<DWORD>(-1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
#else
int RunHelper(const std::string& program, const std::vector<std::string>& args) {
  std::string path = ProgramFolder() + program;
  std::vector<char*> argv;
  argv.push_back(&path[0]);
  std::vector<std::string> copies(args);
  for (std::string& arg : copies) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    fprintf(stderr, "cannot start %s: %s\n", path.c_str(), strerror(spawned));
    return -1;
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    fprintf(stderr, "no exit status of %s: %s\n", path.c_str(), strerror(errno));
    return -1;
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

}  // namespace testing
}  // namespace quorbix
