// Running a helper program of the tests as a second process: a Windows program started
// with CreateProcess in the Windows build, posix_spawn natively. The child inherits the
// environment, the index directory's variable included.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/hresult.h"

namespace quorbix {
namespace testing {

// Exit codes of index_child.
constexpr int kChildSaved = 0;
constexpr int kChildFailed = 1;
constexpr int kChildBusy = 2;
constexpr int kChildWriteFailed = 3;
// What RunHelper answers for a child that a kEndProcess fault ended.
#ifdef _WIN32
constexpr int kChildEnded = 86;  // kEndedExitCode
#else
constexpr int kChildEnded = 128 + 9;  // SIGKILL
#endif

// The exit code that index_child gives for an index result.
int ChildExitCode(HRESULT result);

// Runs program (a name, found beside the running program) with args and waits for it.
// Its exit code; 128 + the signal natively when a signal ended it; -1 when it could not
// be started, or (Windows) did not end within two minutes and was ended; the reason for
// -1 goes to the standard error.
int RunHelper(const std::string& program, const std::vector<std::string>& args);

}  // namespace testing
}  // namespace quorbix
