// e2e_driver.exe: drives quorbix.exe from outside through the end-to-end walk.
//   e2e_driver --program PATH --corpus T:\ --shots DIR\ --opened FILE [--without-engine]
//   e2e_driver --program PATH --shots DIR\ --look TAG [--contrast]
// Exit code 0 when every check passed, 1 when one failed, 2 for bad arguments.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "tests/e2e/scenario.h"
#include "tests/e2e/window_query.h"

namespace {

struct Mode {
  bool withoutEngine = false;
  std::string look;  // the windows' pictures only, named after this
  bool contrast = false;
};

bool ParseArguments(int argc, wchar_t** argv, quorbix::e2e::Scenario::Options* options,
                    Mode* mode) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring name = argv[i];
    if (name == L"--without-engine" || name == L"--contrast") {
      (name == L"--contrast" ? mode->contrast : mode->withoutEngine) = true;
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
    } else if (name == L"--look") {
      mode->look = quorbix::e2e::Narrow(value);
    } else {
      return false;
    }
  }
  return !options->program.empty() && !options->shotsDir.empty() &&
         (mode->withoutEngine || !mode->look.empty() ||
          (!options->corpusRoot.empty() && !options->openedRecord.empty()));
}

}  // namespace

int main() {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  quorbix::e2e::Scenario::Options options;
  Mode mode;
  if (argv == nullptr || !ParseArguments(argc, argv, &options, &mode)) {
    std::fprintf(stderr,
                 "usage: e2e_driver --program PATH --shots DIR\\ [--corpus T:\\ --opened FILE | "
                 "--without-engine | --look TAG [--contrast]]\n");
    return 2;
  }
  LocalFree(argv);
  quorbix::e2e::Scenario scenario(options);
  const bool passed = mode.withoutEngine   ? scenario.RunWithoutEngine()
                      : !mode.look.empty() ? scenario.RunLook(mode.look, mode.contrast)
                                           : scenario.RunWithEngine();
  std::printf("%s\n", passed ? "end-to-end walk passed" : "end-to-end walk FAILED");
  return passed ? 0 : 1;
}
