// The engine in a Wine prefix whose user's local application data folder the test has
// moved: with no index folder chosen by QUORBIX_INDEX_DIR, it builds an index of DOCS,
// loads it, searches it for WORD and writes the first result page into its index folder.
// Prints what the shell answers for that folder and where everything went, each line in
// UTF-8, for the script to compare with the files it finds:
//   local-app-data <folder>   index-folder <folder>   found <count>   page <file>
// Usage: profile_driver.exe DOCS WORD. Exits 1 when a step fails, 2 on wrong use.
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "engine/readers/document_types.h"
#include "engine/store/index_location.h"

namespace quorbix {
namespace {

std::string Utf8(const wchar_t* wide) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return std::string();
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, &utf8[0], bytes, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(bytes - 1));
  return utf8;
}

// The folder as the shell names it to every program, whatever the engine makes of it.
std::string ShellLocalAppData() {
  wchar_t* folder = nullptr;
  std::string utf8;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder))) {
    utf8 = Utf8(folder);
  }
  CoTaskMemFree(folder);
  return utf8;
}

int Failed(const char* step, HRESULT result) {
  std::printf("failed %s 0x%08lx\n", step, static_cast<unsigned long>(result));
  return 1;
}

int Run(const char* docs, const char* word) {
  std::printf("local-app-data %s\n", ShellLocalAppData().c_str());
  if (GetEnvironmentVariableW(L"QUORBIX_INDEX_DIR", nullptr, 0) != 0) {
    std::printf("failed QUORBIX_INDEX_DIR is set\n");
    return 1;
  }
  Env* env = Env::Default();
  HRESULT result = S_OK;
  {
    IndexEngine builder(env, nullptr);
    if ((result = builder.AddIndexPath(docs)) != S_OK) return Failed("AddIndexPath", result);
    if ((result = builder.Index(kTextMask)) != S_OK) return Failed("Index", result);
  }
  IndexEngine engine(env, nullptr);
  if ((result = engine.Init(true)) != S_OK) return Failed("Init", result);
  const OwnPath& folder = engine.Location().Directory();
  std::printf("index-folder %s\n", folder.Utf8());
  if ((result = engine.InitSearch(word)) != S_OK) return Failed("InitSearch", result);
  if ((result = engine.ExecuteSearch()) != S_OK) return Failed("ExecuteSearch", result);
  std::printf("found %u\n", static_cast<unsigned>(engine.Results().size()));
  const OwnPath page = folder.Join("page.rtf");
  if ((result = engine.CreateRTF(page, 0, 20)) != S_OK) return Failed("CreateRTF", result);
  std::printf("page %s\n", page.Utf8());
  return 0;
}

}  // namespace
}  // namespace quorbix

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: profile_driver DOCS WORD\n");
    return 2;
  }
  const int status = quorbix::Run(argv[1], argv[2]);
  std::fflush(stdout);
  return status;
}
