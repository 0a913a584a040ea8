#include "engine/indexing/word_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"
#include "tests/support/word_standin/standin_session.h"

namespace quorbix {
namespace {

using testing::ScopedTempDir;
using testing::WriteFileBytes;

TEST(WordReaderTest, WithoutWordEveryDocumentIsRefused) {
#ifdef _WIN32
  testing::ScopedCom com;
  ASSERT_TRUE(com.ok());
  testing::RemoveWordStandinRegistration();
  if (testing::AnyWordRegistered()) GTEST_SKIP() << "a Word is installed here";
#endif
  ScopedTempDir dir;
  std::string path = dir.File("letter.doc");
  ASSERT_TRUE(WriteFileBytes(path, "some words"));
  WordReader reader;
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, 10), 1);
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, 10), 1);  // Word is not tried again
  char buffer[16];
  EXPECT_EQ(reader.ReadText(buffer, sizeof(buffer)), 0);
}

class WordStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com_.ok());
    ASSERT_TRUE(standin_.ok()) << "the Word stand-in could not be loaded or registered";
  }

  std::string Document(const std::string& name, const std::string& bytes) {
    std::string path = dir_.File(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }

  testing::ScopedCom com_;
  testing::WordStandin standin_;
  ScopedTempDir dir_;
};

TEST_F(WordStandinTest, OneStartServesEveryDocumentAndQuitsOnce) {
  const std::string texts[] = {"first letter", "second one", "third and last"};
  {
    WordReader reader;
    for (int i = 0; i < 3; ++i) {
      std::string path = Document("doc" + std::to_string(i) + ".doc", texts[i]);
      ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), 0) << path;
      EXPECT_EQ(testing::ReadAllText(&reader, 64), texts[i]);
      reader.CloseDocument();
    }
    WordStandinCounters counts = standin_.Counts();
    EXPECT_EQ(counts.starts, 1);
    EXPECT_EQ(counts.opens, 3);
    EXPECT_EQ(counts.closes, 3);
    EXPECT_EQ(counts.quits, 0);
    EXPECT_EQ(counts.live, 1);  // only the application is held between documents
  }
  WordStandinCounters counts = standin_.Counts();
  EXPECT_EQ(counts.quits, 1);
  EXPECT_EQ(counts.live, 0);
}

TEST_F(WordStandinTest, ControlCharactersReachTheScannerAsSpaces) {
  // Word's text holds paragraph, cell and line marks; 0xE9 is e acute in the ANSI page.
  std::string path = Document("marks.doc",
                              "one\x07two\r\nthree\x0b"
                              "caf\xE9\x01");
  const std::string expected = "one two  three caf\xE9 ";
  WordReader reader;
  for (int chunk : {64, 3, 1}) {
    ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), 0);
    EXPECT_EQ(testing::ReadAllText(&reader, chunk), expected) << "chunks of " << chunk;
    reader.CloseDocument();
  }
  char buffer[4];
  EXPECT_EQ(reader.ReadText(buffer, sizeof(buffer)), 0);  // nothing after CloseDocument
}

TEST_F(WordStandinTest, EmptyDocumentOpensWithNoText) {
  std::string path = Document("empty.doc", "");
  WordReader reader;
  ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), 0);
  char buffer[8];
  EXPECT_EQ(reader.ReadText(buffer, sizeof(buffer)), 0);
  reader.CloseDocument();
  EXPECT_EQ(standin_.Counts().closes, 1);
}

TEST_F(WordStandinTest, DocumentThatWordRefusesIsSkippedAlone) {
  std::string bad = Document("Bad.doc", "never read");
  std::string good = Document("good.doc", "read me");
  standin_.Mark("bad.doc", kStandinRefused);
  {
    WordReader reader;
    EXPECT_EQ(reader.OpenDocument(bad.c_str(), 0, 0), 1);
    char buffer[16];
    EXPECT_EQ(reader.ReadText(buffer, sizeof(buffer)), 0);
    ASSERT_EQ(reader.OpenDocument(good.c_str(), 0, 0), 0);
    EXPECT_EQ(testing::ReadAllText(&reader, 64), "read me");
    reader.CloseDocument();
    // A missing file is refused the same way, and Word keeps serving.
    EXPECT_EQ(reader.OpenDocument(dir_.File("missing.doc").c_str(), 0, 0), 1);
  }
  WordStandinCounters counts = standin_.Counts();
  EXPECT_EQ(counts.starts, 1);
  EXPECT_EQ(counts.opens, 1);
  EXPECT_EQ(counts.closes, 1);
  EXPECT_EQ(counts.quits, 1);
  EXPECT_EQ(counts.live, 0);  // the refused calls released what they had obtained
}

TEST_F(WordStandinTest, ReaderThatNeverMetADocumentLeavesWordAlone) {
  { WordReader reader; }
  WordStandinCounters counts = standin_.Counts();
  EXPECT_EQ(counts.starts, 0);
  EXPECT_EQ(counts.quits, 0);
}

// What every document is opened with.
const std::string kOpened = " PasswordDocument WritePasswordDocument\nText\nClose\n";

TEST_F(WordStandinTest, MacrosAndAlertsAreOffBeforeTheFirstDocumentOpens) {
  std::string plain = Document("plain.doc", "plain words");
  std::string macro = Document("macro.doc", "words with an auto macro");
  standin_.Mark("macro.doc", kStandinAutoMacro);
  {
    WordReader reader;
    for (const std::string& path : {plain, macro}) {
      ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), 0) << path;
      reader.CloseDocument();
    }
  }
  EXPECT_EQ(standin_.Log(), "start\nAutomationSecurity 3\nDisplayAlerts 0\nOpen plain.doc" +
                                kOpened + "Open macro.doc" + kOpened + "Quit\n");
  EXPECT_EQ(standin_.Counts().macrosRun, 0);
}

TEST_F(WordStandinTest, ProtectedDocumentFailsAtOnceWithoutAPrompt) {
  const int protections[] = {kStandinPassword, kStandinWritePassword,
                             kStandinPassword | kStandinWritePassword};
  std::string open = Document("open.doc", "readable");
  for (int protection : protections) {
    SCOPED_TRACE(protection);
    standin_.Reset();
    std::string locked = Document("locked.doc", "secret words");
    standin_.Mark("locked.doc", protection);
    WordReader reader;
    EXPECT_EQ(reader.OpenDocument(locked.c_str(), 0, 0), 1);
    ASSERT_EQ(reader.OpenDocument(open.c_str(), 0, 0), 0);
    EXPECT_EQ(testing::ReadAllText(&reader, 64), "readable");
    reader.CloseDocument();
    WordStandinCounters counts = standin_.Counts();
    EXPECT_EQ(counts.prompts, 0);
    EXPECT_EQ(counts.opens, 1);
  }
}

TEST_F(WordStandinTest, WordThatRefusesTheSettingsStillReads) {
  const struct {
    int settings;
    const char* tried;  // what the log shows of the settings
  } cases[] = {
      {kStandinSettingsUnknown, ""},
      {kStandinSettingsRefused, "AutomationSecurity 3\nDisplayAlerts 0\n"},
  };
  std::string path = Document("a.doc", "still read");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    standin_.Reset();
    standin_.Settings(c.settings);
    {
      WordReader reader;
      ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), 0);
      EXPECT_EQ(testing::ReadAllText(&reader, 64), "still read");
      reader.CloseDocument();
    }
    EXPECT_EQ(standin_.Log(), "start\n" + std::string(c.tried) + "Open a.doc" + kOpened + "Quit\n");
  }
}

}  // namespace
}  // namespace quorbix
