// open_recorder.exe RECORD PATH: the test's handler for the shell's "open" verb.
// Appends PATH and a line end to the file RECORD, so that the test sees what the
// front end asked the shell to open, and how often.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv == nullptr || argc != 3) return 2;
  FILE* record = _wfopen(argv[1], L"ab");
  if (record == nullptr) return 1;
  std::string path;
  for (const wchar_t* c = argv[2]; *c != L'\0'; ++c) {
    path += *c < 256 ? static_cast<char>(*c) : '?';
  }
  path += "\r\n";
  const bool ok = fwrite(path.data(), 1, path.size(), record) == path.size();
  LocalFree(argv);
  return fclose(record) == 0 && ok ? 0 : 1;
}
