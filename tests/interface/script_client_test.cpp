// A client nobody here wrote: Wine's script host runs engine_client.vbs, which creates the
// engine by its program identifier and calls it late-bound.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/interface/com_test_support.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(ScriptClient, DrivesTheEngineLateBound) {
  // The script host inherits this process's environment, and with it the index directory.
  ScopedIndexDirectory indexDirectory;
  ScopedTempDir documents;
  ScopedTempDir work;
  ASSERT_TRUE(WriteFileBytes(documents.File("a.txt"), "apple banana\r\n"));
  ASSERT_TRUE(WriteFileBytes(documents.File("b.txt"), "apple cherry chestnut\r\n"));
  ASSERT_TRUE(WriteFileBytes(documents.File("c.txt"), "date\r\n"));
  const std::string output = work.File("output.txt");
  const std::string page = work.File("page.html");

  // Wine's script host opens its script for reading without sharing: runs that share one
  // script file (test processes side by side in one prefix) can make one of them end at
  // once with exit code 0 and no output. Each run reads a copy of its own.
  const std::string script = work.File("engine_client.vbs");
  const std::string scriptText = ReadFileBytes(Narrow(ClientScriptPath()));
  ASSERT_FALSE(scriptText.empty());
  ASSERT_TRUE(WriteFileBytes(script, scriptText));

  const std::wstring command = L"cscript.exe //nologo \"" + Widen(script) + L"\" \"" +
                               Widen(documents.Path()) + L"\" \"" + Widen(page) + L"\"";
  ASSERT_EQ(RunProgram(command, Widen(output)), 0) << ReadFileBytes(output);

  const std::vector<std::string> expected = {
      "create IEngine",
      "init done",
      "NoOfIndexedFiles 0",
      "AddIndexPath done",
      "index done",
      "NoOfIndexedFiles 3",
      "InitSearch apple True",
      "ExecuteSearch 2",
      "CreateHTML done",
      "InitSearch zebra error EBBB0007",
      "GetWrongSearchWord zebra",
      "GenerateWordProposals 2",
      "GetWordProposal 0 cherry",
      "GetWordProposal 1 chestnut",
  };
  EXPECT_EQ(Lines(ReadFileBytes(output)), expected);

  const std::string html = ReadFileBytes(page);
  EXPECT_NE(html.find("a.txt"), std::string::npos);
  EXPECT_NE(html.find("b.txt"), std::string::npos);
  EXPECT_EQ(html.find("c.txt"), std::string::npos);
  EXPECT_TRUE(FileExists(indexDirectory.File("DictRoot.bin")));
}

// A program that never ran must not pass for one that ended with -1: the failure says
// which step went wrong.
TEST(RunProgram, NamesTheStepThatFailed) {
  ScopedTempDir work;
  const std::wstring missingFolder = Widen(work.File("missing")) + L"\\output.txt";
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(RunProgram(L"quorbix-no-such-program.exe"), -1),
                          "cannot start quorbix-no-such-program.exe: error 2");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(RunProgram(L"cmd.exe /c exit 0", missingFolder), -1),
                          "cannot create");
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
