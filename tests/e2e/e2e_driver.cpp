// e2e_driver.exe: drives quorbix.exe from outside through the end-to-end walk.
//   e2e_driver --program PATH --corpus T:\ --shots DIR\ --opened FILE [--without-engine]
// Exit code 0 when every check passed, 1 when one failed, 2 for bad arguments.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "tests/e2e/scenario.h"

namespace {

bool ParseArguments(int argc, wchar_t** argv, quorbix::e2e::Scenario::Options* options,
                    bool* withoutEngine) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--without-engine") {
      *withoutEngine = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const std::wstring value = argv[++i];
    if (name == L"--program") {
      options->program = value;
    } else if (name == L"--corpus") {
      options->corpusRoot = value;
    } else if (name == L"--shots") {
      options->shotsDir = value;
    } else if (name == L"--opened") {
      options->openedRecord = value;
    } else {
      return false;
    }
  }
  return !options->program.empty() && !options->shotsDir.empty() &&
         (*withoutEngine || (!options->corpusRoot.empty() && !options->openedRecord.empty()));
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  quorbix::e2e::Scenario::Options options;
  bool withoutEngine = false;
  if (argv == nullptr || !ParseArguments(argc, argv, &options, &withoutEngine)) {
    std::fprintf(stderr,
                 "usage: e2e_driver --program PATH --shots DIR\\ [--corpus T:\\ --opened FILE | "
                 "--without-engine]\n");
    return 2;
  }
  LocalFree(argv);
  quorbix::e2e::Scenario scenario(options);
  const bool passed = withoutEngine ? scenario.RunWithoutEngine() : scenario.RunWithEngine();
  std::printf("%s\n", passed ? "end-to-end walk passed" : "end-to-end walk FAILED");
  return passed ? 0 : 1;
}
