// Reading ahead must not change what a build produces: generated trees are built with
// every document read on the calling thread and with worker threads reading ahead, and
// the six index files, the progress reports and the results are compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/index_engine.h"
#include "engine/indexing/word_scanner.h"
#include "tests/support/recording_owner.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

using testing::ReadFileBytes;
using testing::RecordingOwner;
using testing::ScopedIndexFolder;
using testing::ScopedTempDir;

// Everything a build leaves for a caller, a stored file or a client to see.
struct Outcome {
  HRESULT result = S_OK;
  int32_t documentsIndexed = 0;
  std::vector<std::string> events;
  std::vector<std::string> files;  // the six index files' bytes
};

// A tree of text and HTML documents drawn from a seed: words that differ only in case or
// accent case, numbers, entities, tags and comments, long tokens (one too long for the
// dictionary, which ends its document's words there), byte-order marks that make a
// document unreadable, empty files and the Ctrl-Z that ends a text.
class TreeWriter {
 public:
  TreeWriter(const std::string& root, unsigned seed) : root_(root), random_(seed) {}

  void Write(int documents) {
    for (int n = 0; n < documents; ++n) {
      const bool html = Draw(3) == 0;
      std::string dir = root_ + "/d" + std::to_string(Draw(6));
      if (Draw(3) == 0) dir += "/sub" + std::to_string(Draw(3));
      fs::create_directories(dir);
      const std::string name = "f" + std::to_string(n) + (html ? ".htm" : ".txt");
      std::ofstream out(dir + "/" + name, std::ios::binary);
      out << (html ? Html() : Text());
    }
    fs::create_directories(root_ + "/d0");
    std::ofstream(root_ + "/d0/skip.dat") << "not a document";
  }

 private:
  int Draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Word() {
    static const char* const kWords[] = {"alpha",
                                         "Alpha",
                                         "ALPHA",
                                         "beta",
                                         "caf\xE9",
                                         "CAF\xC9",
                                         "na\xEFve",
                                         "\x9F"
                                         "ber",
                                         "\xFF"
                                         "BER",
                                         "don't",
                                         "e-mail",
                                         "3.14",
                                         "1.2.3",
                                         "42",
                                         "rev1.5",
                                         "x.y",
                                         "\x92quote\x92",
                                         "$100",
                                         "C++",
                                         "100%",
                                         "..5",
                                         "Kernel",
                                         "kernel",
                                         "KERNEL"};
    const int pick = Draw(40);
    if (pick < static_cast<int>(sizeof(kWords) / sizeof(kWords[0]))) return kWords[pick];
    std::string word;
    for (int n = 1 + Draw(8); n > 0; --n) word += static_cast<char>('a' + Draw(6));
    if (Draw(4) == 0) word[0] = static_cast<char>(word[0] - 0x20);
    return word;
  }

  std::string Words(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += Word();
      const char* separators[] = {" ", " ", ", ", ".\r\n", "\t", "; "};
      text += separators[Draw(6)];
      if (Draw(1500) == 0) text += std::string(20000 + Draw(100), 'l') + " ";
      if (Draw(3000) == 0) text += std::string(100001, 'o') + " ";
    }
    return text;
  }

  std::string Text() {
    switch (Draw(25)) {
      case 0:
        return "";
      case 1:
        return "\xEF\xBB\xBF" + Words(20);
      case 2:
        return Words(30) + "\x1A" + Words(30);
      case 3:
        return std::string(250, 'e') + " " + Words(40);
      case 4:  // the dictionary refuses a word while the excerpt is still growing
        return Words(4) + std::string(100001, 'o') + " " + Words(20);
      case 5:
        return Utf8Words(50);
      case 6:  // UTF-16 with its mark, every character of the words widened
        return Utf16(Utf8Words(40));
      default:
        return Words(Draw(8) == 0 ? 500 + Draw(2000) : 5 + Draw(300));
    }
  }

  // Text that is valid UTF-8 with typographic punctuation and letters beyond ASCII.
  std::string Utf8Words(int count) {
    static const char* const kWords[] = {"f\xC3\xBCr", "F\xC3\x9CR", "\xE2\x80\x9Ckernel\xE2\x80\x9D",
                                         "it\xE2\x80\x99s", "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xE2\x80\x94",
                                         "caf\xC3\xA9", "\xF0\x9F\x98\x80"};
    std::string text;
    for (int i = 0; i < count; ++i) text += (Draw(3) == 0 ? Word() : kWords[Draw(8)]) + " ";
    // Words() may bring bytes that are not UTF-8; one multi-byte sequence is there anyway.
    return text + "\xC3\xA9";
  }

  // text as UTF-16 LE with its mark, each byte a character of its own (Latin-1).
  static std::string Utf16(const std::string& text) {
    std::string wide = "\xFF\xFE";
    for (char c : text) {
      wide += c;
      wide += '\0';
    }
    return wide;
  }

  std::string Html() {
    if (Draw(8) == 0) return "<meta charset=\"utf-8\"><p>" + Utf8Words(30);
    std::string page = "<html><head><title>" + Words(3) + "</title></head><body>";
    for (int n = Draw(60); n > 0; --n) {
      const char* pieces[] = {"<p>",        "</p>",     "&eacute;", "&amp;", "&#233;",
                              "<!-- c -->", "&Ntilde;", "AT&T",     "<b>",   "&szlig;"};
      page += pieces[Draw(10)] + Words(1 + Draw(40));
    }
    return page + (Draw(10) == 0 ? "<unclosed" : "</body></html>");
  }

  std::string root_;
  std::mt19937 random_;
};

class ReadAheadTest : public ::testing::Test {
 protected:
  Outcome Build(int workers, int32_t limit, int32_t doctypes, int roots) {
    RecordingOwner owner;
    IndexEngine engine(Env::Default(), &owner);
    engine.SetReadAheadWorkers(workers);
    engine.SetDocumentLimitForTesting(limit);
    EXPECT_EQ(engine.Init(indexDir_.Location(), false), S_OK);
    for (int i = 0; i < roots; ++i) EXPECT_EQ(engine.AddIndexPath(docs_.Path().c_str()), S_OK);
    Outcome outcome;
    outcome.result = engine.Build(doctypes);
    outcome.documentsIndexed = engine.DocumentsIndexed();
    outcome.events = owner.events;
    EXPECT_EQ(engine.Commit(), S_OK);
    for (const char* file : {kDictionaryEntriesFile, kDictionaryTextsFile, kFileMapFile,
                             kFileNamesFile, kPostingsFile, kPositionsFile}) {
      outcome.files.push_back(ReadFileBytes(indexDir_.File(file)));
    }
    return outcome;
  }

  void ExpectSameOutcome(const Outcome& plain, const Outcome& ahead) {
    EXPECT_EQ(ahead.result, plain.result);
    EXPECT_EQ(ahead.documentsIndexed, plain.documentsIndexed);
    EXPECT_EQ(ahead.events, plain.events);
    for (size_t i = 0; i < plain.files.size(); ++i) {
      // Compared whole, but reported by size: the files run to megabytes.
      EXPECT_TRUE(ahead.files[i] == plain.files[i])
          << "index file " << i << ": " << ahead.files[i].size() << " bytes read ahead, "
          << plain.files[i].size() << " read in turn";
    }
  }

  ScopedIndexFolder indexDir_;
  ScopedTempDir docs_;
};

TEST_F(ReadAheadTest, BuildsTheSameIndexAsReadingInTurn) {
  struct Case {
    unsigned seed;
    int documents;
    int32_t limit;  // documents per build
    int32_t doctypes;
    int roots;
  } cases[] = {
      {1, 150, IndexEngine::kMaxDocumentsPerBuild, kTextMask | kHtmlMask, 1},
      {2, 120, 30, kTextMask | kHtmlMask, 1},  // the limit falls in the HTML pass
      {3, 120, 70, kTextMask | kHtmlMask, 2},  // in the text pass, every document twice
      {4, 80, IndexEngine::kMaxDocumentsPerBuild, kTextMask, 1},
      {5, 80, IndexEngine::kMaxDocumentsPerBuild, kHtmlMask, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("seed " + std::to_string(c.seed));
    fs::remove_all(docs_.Path());
    fs::create_directories(docs_.Path());
    TreeWriter(docs_.Path(), c.seed).Write(c.documents);
    const Outcome plain = Build(0, c.limit, c.doctypes, c.roots);
    ASSERT_GT(plain.documentsIndexed, 0);
    for (int workers : {1, 3}) {
      SCOPED_TRACE(std::to_string(workers) + " workers");
      ExpectSameOutcome(plain, Build(workers, c.limit, c.doctypes, c.roots));
    }
  }
}

// Refuses every scanner buffer above 1 MiB.
void* ReallocateUpTo1MiB(void* block, size_t size) {
  return size > (1u << 20) ? nullptr : realloc(block, size);
}

// A document whose text cannot be held fails alike whoever reads it.
TEST_F(ReadAheadTest, DocumentsThatCannotBeHeldFailAlike) {
  std::ofstream(docs_.File("a.txt")) << "alpha beta";
  std::ofstream(docs_.File("b.txt")) << "gamma " << std::string(2000000, 'g') << " delta";
  std::ofstream(docs_.File("c.htm")) << "<p>epsilon</p>";
  Tokenizer::SetAllocatorForTesting(ReallocateUpTo1MiB);
  const Outcome plain = Build(0, IndexEngine::kMaxDocumentsPerBuild, 7, 1);
  const Outcome ahead = Build(2, IndexEngine::kMaxDocumentsPerBuild, 7, 1);
  Tokenizer::SetAllocatorForTesting(nullptr);
  EXPECT_EQ(plain.result, E_OUTOFMEMORY);
  EXPECT_EQ(plain.documentsIndexed, 2);
  ExpectSameOutcome(plain, ahead);
}

}  // namespace
}  // namespace quorbix
