// A small helper of the installer test, run under Wine in the test prefix:
//   window_probe wait CLASS   waits (up to 30 s) until a top-level window of CLASS exists
//   window_probe close CLASS  asks that window to close and waits (up to 30 s) until it is gone
//   window_probe hold FILE    loads the library FILE, as a client of the engine without a
//                             window does, and keeps it for 60 s or until ended
// Exit code 0 when the window came (wait) or went (close), else 1.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr DWORD kPatienceMs = 30000;
constexpr DWORD kPollMs = 50;

template <typename Condition>
bool WaitFor(Condition condition) {
  const DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > kPatienceMs) return false;
    Sleep(kPollMs);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (strcmp(argv[1], "wait") != 0 && strcmp(argv[1], "close") != 0 &&
                    strcmp(argv[1], "hold") != 0)) {
    fprintf(stderr, "usage: window_probe wait|close CLASS, or window_probe hold FILE\n");
    return 2;
  }
  if (strcmp(argv[1], "hold") == 0) {
    if (LoadLibraryA(argv[2]) == nullptr) return 1;
    printf("holding\n");
    fflush(stdout);
    Sleep(60000);
    return 0;
  }
  const char* windowClass = argv[2];
  auto exists = [windowClass] { return FindWindowA(windowClass, nullptr) != nullptr; };
  if (strcmp(argv[1], "wait") == 0) return WaitFor(exists) ? 0 : 1;

  HWND window = FindWindowA(windowClass, nullptr);
  if (window == nullptr) return 1;
  PostMessageA(window, WM_CLOSE, 0, 0);
  return WaitFor([&] { return !exists(); }) ? 0 : 1;
}
