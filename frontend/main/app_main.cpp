// quorbix.exe: starts the main window and runs the message loop until the
// window ends the program.
#include <windows.h>
#include <ole2.h>

#include <memory>

#include "frontend/main/main_window.h"
#include "frontend/ui/layout.h"
#include "frontend/ui/message_box.h"
#include "frontend/ui/window.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // An empty card reader or a drive that went away answers a file call with an error, not
  // with a "No disk" box in front of the user.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Libraries loaded by name come from the program's and the system's folders, never from
  // the current folder or the PATH.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  if (FAILED(OleInitialize(nullptr))) {
    quorbix::ui::ShowMessage(nullptr, "The automation services could not be started.", nullptr,
                             MB_OK | MB_ICONSTOP);
    return 1;
  }
  quorbix::ui::LoadControlLibraries();
  int exitCode = 1;
  {
    auto window = std::make_unique<quorbix::MainWindow>();
    if (window->Load()) {
      MSG msg;
      BOOL got;
      while ((got = GetMessageA(&msg, nullptr, 0, 0)) != 0 && got != -1) {
        if (window->PreTranslateMessage(msg)) continue;
        // In each of the program's windows: the main window, the wizard's pages, help, about.
        if (quorbix::ui::HandleDialogKeys(&msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
      exitCode = got == 0 ? static_cast<int>(msg.wParam) : 1;
    }
  }
  OleUninitialize();
  return exitCode;
}
