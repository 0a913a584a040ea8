// The recall benchmark's engine side (bench/recall.py): builds the index of the text, Word,
// office, PDF and HTML documents below a folder with the engine core, then searches for each
// word of a list as a user would and says which documents each search finds.
//
//   recall_probe <index directory> <documents root> <words file>
//     doc   <file number>  <words indexed>  <path>    for every document of the index
//     word  <line>  <file number>...                 for every line of the words file
//
// The words file holds one word a line in the ANSI code page. A failure prints
// "error <what>" and exits with 1.
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/index_engine.h"
#include "engine/platform/env.h"
#include "engine/store/index_location.h"

namespace {

int Fail(const char* what) {
  std::printf("error\t%s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorbix;
  if (argc != 4) return Fail("usage: recall_probe <index directory> <documents root> <words file>");
  if (!Env::Default()->SetVariable(IndexLocation::kVariable, argv[1])) {
    return Fail("cannot set the index directory");
  }
  IndexEngine core(Env::Default(), nullptr);
  core.ResetIndexPath();
  if (FAILED(core.AddIndexPath(argv[2])) || FAILED(core.Init(false)) ||
      FAILED(core.Build(kTextMask | kWordMask | kHtmlMask | kSheetsMask | kPdfMask)) ||
      FAILED(core.Commit())) {
    return Fail("the build failed");
  }
  FileTable* files = core.GetFileTable();
  for (uint32_t n = 0; n < files->Count(); ++n) {
    const char* path = nullptr;
    const FileEntry* entry = files->GetFile(n, &path);
    if (entry != nullptr) std::printf("doc\t%u\t%u\t%s\n", n, entry->wordCount, path);
  }
  std::ifstream words(argv[3], std::ios::binary);
  if (!words) return Fail("cannot read the words file");
  std::string word;
  for (long line = 0; std::getline(words, word); ++line) {
    std::printf("word\t%ld", line);
    if (SUCCEEDED(core.InitSearch(word.c_str())) && SUCCEEDED(core.ExecuteSearch())) {
      for (const auto& result : core.Results()) std::printf("\t%u", result->fileEntry->fileNo);
    }
    std::printf("\n");
  }
  return 0;
}
