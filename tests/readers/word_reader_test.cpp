#include "engine/readers/word_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, 10), E_ENGINE_READ);
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, 10), E_ENGINE_READ);  // Word is not tried again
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

  // Expects reader to open the document at path, hand out text in pieces of chunk
  // characters, and close it.
  static void ExpectRead(WordReader* reader, const std::string& path, const std::string& text,
                         int chunk = 64) {
    SCOPED_TRACE(path + ", chunks of " + std::to_string(chunk));
    ASSERT_EQ(reader->OpenDocument(path.c_str(), 0, 0), S_OK);
    EXPECT_EQ(testing::ReadAllText(reader, chunk), text);
    reader->CloseDocument();
  }

  // Expects reader to refuse the document at path and then hand out nothing.
  static void ExpectRefused(WordReader* reader, const std::string& path) {
    SCOPED_TRACE(path);
    EXPECT_EQ(reader->OpenDocument(path.c_str(), 0, 0), E_ENGINE_READ);
    char buffer[16];
    EXPECT_EQ(reader->ReadText(buffer, sizeof(buffer)), 0);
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
      ExpectRead(&reader, Document("doc" + std::to_string(i) + ".doc", texts[i]), texts[i]);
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
  for (int chunk : {64, 3, 1}) ExpectRead(&reader, path, expected, chunk);
  char buffer[4];
  EXPECT_EQ(reader.ReadText(buffer, sizeof(buffer)), 0);  // nothing after CloseDocument
}

TEST_F(WordStandinTest, EmptyDocumentOpensWithNoText) {
  std::string path = Document("empty.doc", "");
  WordReader reader;
  ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), S_OK);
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
    ExpectRefused(&reader, bad);
    ExpectRead(&reader, good, "read me");
    // A missing file is refused the same way, and Word keeps serving.
    ExpectRefused(&reader, dir_.File("missing.doc"));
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

// The call that opens a document read where nobody notices: read only (no owner file, no
// "file in use" for others), out of the recent documents, no converter or encoding
// dialog, invisible, an open copy never reverted, and a password no one types. Through
// OpenNoRepairDialog where Word has it (method "OpenNoRepairDialog"), else Open.
std::string OpenLine(const std::string& name, const std::string& method = "OpenNoRepairDialog") {
  const std::string password = std::string("'") + WordReader::kNoPassword + "'";
  return method + " " + name +
         " ConfirmConversions:=False ReadOnly:=True AddToRecentFiles:=False"
         " PasswordDocument:=" +
         password + " Revert:=False WritePasswordDocument:=" + password +
         " Visible:=False NoEncodingDialog:=True\n";
}
// Close and Quit never save: wdDoNotSaveChanges.
const std::string kClosed = "Close SaveChanges:=0\n";
// A Word told to go has its process ended if it stays (only the native stand-in logs that).
#ifdef _WIN32
const std::string kQuit = "Quit SaveChanges:=0\n";
#else
const std::string kQuit = "Quit SaveChanges:=0\nend process\n";
#endif

TEST_F(WordStandinTest, DocumentsOpenReadOnlyUnseenAndCloseWithoutSaving) {
  std::string path = Document("report.doc", "quarterly figures");
  {
    WordReader reader;
    ExpectRead(&reader, path, "quarterly figures");
  }
  EXPECT_EQ(standin_.Log(), "start\nAutomationSecurity 3\nDisplayAlerts 0\n" +
                                OpenLine("report.doc") + "Text\n" + kClosed + kQuit);
}

TEST_F(WordStandinTest, DocumentWhoseTextCannotBeHadIsStillClosedWithoutSaving) {
  const struct {
    int marks;
    const char* failure;  // what the log shows between Open and Close
  } cases[] = {
      {kStandinTextRefused, "Text refused\n"},
  // Busy for good: Word turns Document.Content away until the caller gives up.
#ifdef _WIN32
      {kStandinTextBusy, "cancelled after 30000 ms\n"},
#else
      {kStandinTextBusy, "Text unanswered\n"},
#endif
  };
  std::string good = Document("good.doc", "read me");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.marks);
    standin_.Reset();
    std::string bad = Document("bad.doc", "never read");
    standin_.Mark("bad.doc", c.marks);
    {
      WordReader reader;
      ExpectRefused(&reader, bad);
      ExpectRead(&reader, good, "read me");
    }
    EXPECT_EQ(standin_.Log(), "start\nAutomationSecurity 3\nDisplayAlerts 0\n" +
                                  OpenLine("bad.doc") + c.failure + kClosed + OpenLine("good.doc") +
                                  "Text\n" + kClosed + kQuit);
    EXPECT_EQ(standin_.Counts().live, 0);
  }
}

TEST_F(WordStandinTest, MacrosAndAlertsAreOffBeforeTheFirstDocumentOpens) {
  std::string plain = Document("plain.doc", "plain words");
  std::string macro = Document("macro.doc", "words with an auto macro");
  standin_.Mark("macro.doc", kStandinAutoMacro);
  {
    WordReader reader;
    for (const std::string& path : {plain, macro}) {
      ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), S_OK) << path;
      reader.CloseDocument();
    }
  }
  EXPECT_EQ(standin_.Log(), "start\nAutomationSecurity 3\nDisplayAlerts 0\n" +
                                OpenLine("plain.doc") + "Text\n" + kClosed + OpenLine("macro.doc") +
                                "Text\n" + kClosed + kQuit);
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
    ExpectRefused(&reader, locked);
    ExpectRead(&reader, open, "readable");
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
      ExpectRead(&reader, path, "still read");
    }
    EXPECT_EQ(standin_.Log(),
              "start\n" + std::string(c.tried) + OpenLine("a.doc") + "Text\n" + kClosed + kQuit);
  }
}

TEST_F(WordStandinTest, OpensWithoutTheRepairDialogWhereWordHasIt) {
  const struct {
    int options;
    const char* method;
  } cases[] = {
      {0, "OpenNoRepairDialog"},
      {kStandinOptionWord2003, "Open"},  // before Word 2007
  };
  std::string path = Document("damaged.doc", "what is left");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    standin_.Reset();
    standin_.Options(c.options);
    {
      WordReader reader;
      ASSERT_EQ(reader.OpenDocument(path.c_str(), 0, 0), S_OK);
      EXPECT_EQ(testing::ReadAllText(&reader, 64), "what is left");
    }
    EXPECT_EQ(standin_.Log(), "start\nAutomationSecurity 3\nDisplayAlerts 0\n" +
                                  OpenLine("damaged.doc", c.method) + "Text\n" + kClosed + kQuit);
  }
}

// The user double-clicks a document during the build and Word hands it to the copy that
// the reader started: that document, and Word with it, stay as the user has them.
TEST_F(WordStandinTest, DocumentsTheUserHasOpenInWordStayOpenAndWordIsNotQuit) {
  const struct {
    const char* userOpens;  // the user's document, or null
    bool readsIt;           // whether the reader is given the user's own document too
  } cases[] = {
      {"mine.doc", true},
      {"mine.doc", false},
      {nullptr, false},
  };
  std::string mine = Document("mine.doc", "my draft");
  std::string other = Document("other.doc", "found on disk");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userOpens != nullptr ? (c.readsIt ? "read too" : "not read") : "none");
    standin_.Reset();
    {
      WordReader reader;
      ASSERT_EQ(reader.OpenDocument(other.c_str(), 0, 0), S_OK);
      if (c.userOpens != nullptr) standin_.UserOpens(c.userOpens);
      if (c.readsIt) {
        ASSERT_EQ(reader.OpenDocument(mine.c_str(), 0, 0), S_OK);
        EXPECT_EQ(testing::ReadAllText(&reader, 64), "my draft");
      }
    }
    WordStandinCounters counts = standin_.Counts();
    const bool users = c.userOpens != nullptr;
    EXPECT_EQ(counts.closes, 1);  // other.doc only
    EXPECT_EQ(counts.quits, users ? 0 : 1);
    EXPECT_EQ(counts.userLost, 0);
    EXPECT_EQ(counts.openNow, users ? 1 : 0);
    EXPECT_EQ(counts.live, 0);  // released all the same
  }
}

TEST_F(WordStandinTest, WordIsGivenUpForTheBuildAfterTwoDocumentsItLeftUnanswered) {
  const struct {
    std::vector<const char*> hung;  // documents during which Word does not answer
    bool lastRead;                  // whether last.doc is still read through Word
  } cases[] = {
      {{"one.doc"}, true},
      {{"one.doc", "two.doc"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hung.size());
    standin_.Reset();
    std::vector<std::string> paths;
    for (const char* name : c.hung) {
      paths.push_back(Document(name, "never read"));
      standin_.Mark(name, kStandinTextBusy);
    }
    std::string last = Document("last.doc", "read last");
    std::string log;
    {
      WordReader reader;
      for (const std::string& path : paths)
        EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, 0), E_ENGINE_READ);
      EXPECT_EQ(reader.OpenDocument(last.c_str(), 0, 0), c.lastRead ? S_OK : E_ENGINE_READ);
      EXPECT_EQ(reader.OpenDocument(last.c_str(), 0, 0), c.lastRead ? S_OK : E_ENGINE_READ);
      log = standin_.Log();
    }
    EXPECT_EQ(log.find("last.doc") != std::string::npos, c.lastRead) << log;
    WordStandinCounters counts = standin_.Counts();
    EXPECT_EQ(counts.quits, 1);  // once, when given up or at the end
    EXPECT_EQ(counts.live, 0);
    EXPECT_NE(standin_.Log().find(kQuit), std::string::npos);
  }
}

#ifdef _WIN32
// Word turns calls away while a dialog or a long task of its own holds it. On Windows COM
// asks the caller's message filter whether to try again; the stand-in plays that part here
// (word_standin.cpp), counting the filter's waits as time passed.
TEST_F(WordStandinTest, CallsWordTurnsAwayWhileBusyAreTriedAgainForAboutHalfAMinute) {
  const struct {
    int tries;       // turned away before Word takes the call
    int rejectType;  // how Word turns them away
    bool read;       // whether the document is read all the same
    long givenUpAfterMs;
  } cases[] = {
      {3, SERVERCALL_RETRYLATER, true, 0},
      {100, SERVERCALL_RETRYLATER, true, 0},  // 25 s of waits, still within the bound
      {100000, SERVERCALL_RETRYLATER, false, 30000},
      {1, SERVERCALL_REJECTED, false, 0},  // refused outright: no point in waiting
  };
  std::string first = Document("first.doc", "first");
  std::string busy = Document("busy.doc", "while busy");
  std::string after = Document("after.doc", "afterwards");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tries);
    standin_.Reset();
    WordReader reader;
    ASSERT_EQ(reader.OpenDocument(first.c_str(), 0, 0), S_OK);  // Word is up
    standin_.Busy(c.tries, c.rejectType);
    EXPECT_EQ(reader.OpenDocument(busy.c_str(), 0, 0), c.read ? S_OK : E_ENGINE_READ);
    if (c.read) {
      EXPECT_EQ(testing::ReadAllText(&reader, 64), "while busy");
    }
    WordStandinCounters counts = standin_.Counts();
    EXPECT_EQ(counts.cancels, c.read ? 0 : 1);
    if (!c.read) {
      EXPECT_GE(counts.lastCancelMs, c.givenUpAfterMs);
      EXPECT_LT(counts.lastCancelMs, c.givenUpAfterMs + 1000);
    }
    // The next document is read as ever: only the call given up failed.
    standin_.Busy(0, SERVERCALL_RETRYLATER);
    ASSERT_EQ(reader.OpenDocument(after.c_str(), 0, 0), S_OK);
    EXPECT_EQ(testing::ReadAllText(&reader, 64), "afterwards");
  }
}

// A filter of the client's own that gives every busy call up at once.
class GiveUpFilter : public IMessageFilter {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IMessageFilter)) {
      *object = static_cast<IMessageFilter*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override {
    return SERVERCALL_ISHANDLED;
  }
  DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override {
    ++asked;
    return static_cast<DWORD>(-1);
  }
  DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override {
    return PENDINGMSG_WAITDEFPROCESS;
  }

  long references = 1;  // the test's own
  int asked = 0;
};

TEST_F(WordStandinTest, ClientsOwnMessageFilterComesBackWhenTheReaderGoes) {
  GiveUpFilter own;
  IMessageFilter* before = nullptr;
  ASSERT_EQ(CoRegisterMessageFilter(&own, &before), S_OK);
  std::string path = Document("a.doc", "words");
  {
    WordReader reader;
    standin_.Busy(3, SERVERCALL_RETRYLATER);  // turns the first calls to Word away
    EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, 0), S_OK);
    EXPECT_EQ(testing::ReadAllText(&reader, 64), "words");
  }
  EXPECT_EQ(standin_.Counts().rejections, 3);
  EXPECT_EQ(own.asked, 0);  // the build's filter answered while Word ran
  IMessageFilter* current = nullptr;
  ASSERT_EQ(CoRegisterMessageFilter(before, &current), S_OK);
  EXPECT_EQ(current, static_cast<IMessageFilter*>(&own));
  if (current != nullptr) current->Release();
  EXPECT_EQ(own.references, 1);  // nothing kept
}
#endif  // _WIN32

}  // namespace
}  // namespace quorbix
