#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/indexing/index_build.h"
#include "engine/indexing/word_scanner.h"
#include "engine/search/index_search.h"
#include "engine/store/index_stores.h"
#include "tests/support/fake_env.h"
#include "tests/support/fault_env.h"
#include "tests/support/recording_owner.h"
#include "tests/support/test_env.h"
#include "tests/readers/word_document_builder.h"
#include "tests/support/word_standin/standin_session.h"
#include "tests/support/pdf_writer.h"
#include "tests/support/zip_writer.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

using testing::FakeEnv;
using testing::FaultCall;
using testing::FaultEnv;
using testing::FileExists;
using testing::ReadFileBytes;
using testing::RecordingOwner;
using testing::ScopedIndexFolder;
using testing::ScopedTempDir;

// Bytes outside printable ASCII as \xHH, so that a mismatch reads well.
std::string Printable(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p >= 0x20 && *p < 0x7F) {
      out += static_cast<char>(*p);
    } else {
      char hex[8];
      snprintf(hex, sizeof(hex), "\\x%02X", *p);
      out += hex;
    }
  }
  return out;
}

// A build over a documents folder that each test fills.
class BuildTest : public ::testing::Test {
 protected:
  // The platform path of rel, a path below the documents folder with '/' between parts.
  std::string Path(const std::string& rel) const {
    std::string path = docs_.Path();
    if (!rel.empty()) path += kPathSeparator + rel;
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
  }
  // rel below base (the documents folder unless given), '/' between parts; "?" and the
  // path when it lies elsewhere.
  std::string Relative(const char* path, const std::string& base = "") const {
    std::string prefix = (base.empty() ? docs_.Path() : base) + kPathSeparator;
    std::string full = path != nullptr ? path : "";
    if (full.compare(0, prefix.size(), prefix) != 0) return "?" + full;
    std::string rel = full.substr(prefix.size());
    std::replace(rel.begin(), rel.end(), kPathSeparator, '/');
    return rel;
  }

  void Write(const std::string& rel, const std::string& bytes) {
    std::error_code error;
    fs::path path(Path(rel));
    fs::create_directories(path.parent_path(), error);
    // Through the wide path, so that a path too long for the ANSI calls can be made too.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << rel;
  }
#ifdef _WIN32
  // Write for a name of any script: rel is UTF-16, with backslashes between parts.
  void WriteWide(const std::wstring& rel, const std::string& bytes) {
    fs::path path = fs::path(Path("")) / rel;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good());
  }
#endif
  // A file of size bytes that takes no room on disk.
  void WriteSized(const std::string& rel, uintmax_t size) {
    Write(rel, "");
    std::error_code error;
    fs::resize_file(Path(rel), size, error);
    ASSERT_FALSE(error) << rel << ": " << error.message();
  }
  void MakeFolder(const std::string& rel) { fs::create_directories(Path(rel)); }

  // Builds from empty stores over the given roots (relative; "" is the documents folder).
  HRESULT Build(int32_t doctypes, const std::vector<std::string>& roots = {""}) {
    search_->ClearQuery();  // the query points into the stores about to be replaced
    EXPECT_EQ(index_->Init(indexDir_.Location(), false), S_OK);
    build_->ResetIndexPath();
    for (const std::string& root : roots) {
      EXPECT_EQ(build_->AddIndexPath(Path(root).c_str()), S_OK);
    }
    owner_.events.clear();
    return build_->Build(doctypes);
  }

  // The documents taken up, in file number order.
  std::vector<std::string> TakenUp() const {
    std::vector<std::string> names;
    const FileTable* table = index_->GetFileTable();
    for (uint32_t n = 0; n < table->Count(); ++n) {
      const char* name = nullptr;
      FileEntry* entry = table->GetFile(n, &name);
      EXPECT_NE(entry, nullptr);
      if (entry != nullptr) {
        EXPECT_EQ(entry->fileNo, n);
      }
      names.push_back(Relative(name));
    }
    return names;
  }
  std::vector<std::string> SortedTakenUp() const {
    std::vector<std::string> names = TakenUp();
    std::sort(names.begin(), names.end());
    return names;
  }
  FileEntry* Entry(const std::string& rel) const {
    const FileTable* table = index_->GetFileTable();
    for (uint32_t n = 0; n < table->Count(); ++n) {
      const char* name = nullptr;
      FileEntry* entry = table->GetFile(n, &name);
      if (Relative(name) == rel) return entry;
    }
    return nullptr;
  }
  WordEntry* Word(const std::string& word) const {
    return index_->GetDictionary()->FindWord(word.c_str(), Dictionary::Hash(word.c_str()), false);
  }
  const char* Spelling(const std::string& word) const {
    WordEntry* entry = Word(word);
    return entry != nullptr ? index_->GetDictionary()->WordText(entry->textRef) : nullptr;
  }
  // The postings of word as "document:hits", sorted; empty when the word is unknown.
  std::vector<std::string> Postings(const std::string& word) const {
    std::vector<std::string> postings;
    WordEntry* entry = Word(word);
    if (entry == nullptr) return postings;
    uint32_t index = entry->firstPosting;
    for (int steps = 0; index != kEndOfChain && steps < 100000; ++steps) {
      Posting* posting = index_->GetPostingStore()->GetPosting(index);
      if (posting == nullptr) {
        postings.push_back("broken chain");
        break;
      }
      const char* name = nullptr;
      index_->GetFileTable()->GetFile(posting->fileNo, &name);
      postings.push_back(Relative(name) + ":" + std::to_string(posting->hitCount));
      index = posting->next;
    }
    std::sort(postings.begin(), postings.end());
    return postings;
  }
  uint32_t DictionarySize() const {
    uint32_t words = 0;
    for (uint32_t b = 0; b < Dictionary::kBucketCount; ++b) {
      words += static_cast<uint32_t>(index_->GetDictionary()->Bucket(b).size());
    }
    return words;
  }

  // A name that the code page lacks is shown by the ANSI calls as a best-fit look-alike:
  // "arv.txt" with an a with macron as "arv.txt", "Lodz.txt" with an L with stroke and a
  // z with acute as "L\xF3dz.txt". Listed so, the first would be indexed as its neighbour
  // "arv.txt" (twice, and itself never) and would stay found once "arv.txt" is gone. The
  // folder holds "arv.txt" with the word plain and the two look-alikes with macron and
  // stroke.
  void ExpectLookAlikesKeptApart() {
    ASSERT_EQ(Build(kTextMask), S_OK);
    std::vector<std::string> taken = SortedTakenUp();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), "arv.txt"), 1)
        << ::testing::PrintToString(taken);
    for (const std::string& name : taken) {
      EXPECT_EQ(name.find('?'), std::string::npos) << name;
      EXPECT_NE(name,
                "L\xF3"
                "dz.txt");
    }
    EXPECT_EQ(Postings("plain"), (std::vector<std::string>{"arv.txt:1"}));
    // Each look-alike is reached by its short name, which opens that file and no other.
    for (const char* word : {"macron", "stroke"}) {
      ASSERT_EQ(Postings(word).size(), 1u) << word;
      EXPECT_NE(Postings(word)[0].find('~'), std::string::npos) << Postings(word)[0];
    }
    EXPECT_EQ(build_->DocumentsIndexed(), 3);

    // Once "arv.txt" is gone no search finds it, and its look-alike is found as before.
    ASSERT_TRUE(fs::remove(Path("arv.txt")));
    for (const auto& expected :
         {std::make_pair("plain", size_t{0}), std::make_pair("macron", size_t{1})}) {
      ASSERT_EQ(search_->InitSearch(expected.first), S_OK);
      ASSERT_EQ(search_->ExecuteSearch(), S_OK);
      EXPECT_EQ(search_->Results().size(), expected.second) << expected.first;
    }
  }

  ScopedIndexFolder indexDir_;
  ScopedTempDir docs_;
  RecordingOwner owner_;
  std::optional<FakeEnv> fake_;  // outlives the stores, the build and the search it is handed to
  std::unique_ptr<IndexStores> index_ = std::make_unique<IndexStores>(Env::Default());
  std::unique_ptr<IndexBuild> build_ = std::make_unique<IndexBuild>(index_.get(), &owner_);
  std::unique_ptr<IndexSearch> search_ = std::make_unique<IndexSearch>(index_.get());

  // New stores, build and search whose files are reached through env, for faults in them.
  void ReachThrough(Env* env) {
    search_.reset();
    build_.reset();
    index_ = std::make_unique<IndexStores>(env);
    build_ = std::make_unique<IndexBuild>(index_.get(), &owner_);
    search_ = std::make_unique<IndexSearch>(index_.get());
  }
  // A FakeEnv that the stores, build and search of the rest of the test reach their files through.
  FakeEnv& UseFakeEnv() {
    fake_.emplace();
    ReachThrough(&*fake_);
    return *fake_;
  }
};

using Names = std::vector<std::string>;

TEST_F(BuildTest, BuildNeedsInit) {
  EXPECT_EQ(build_->Build(kTextMask), E_ENGINE_NOT_INITIALIZED);
  EXPECT_TRUE(owner_.events.empty());
}

TEST_F(BuildTest, SizeLimitIsThreeMebibytes) {
  WriteSized("exact.txt", 3145728);
  WriteSized("over.txt", 3145729);
  Write("small.txt", "small words");
  Write("huge.txt", "reported as four gibibytes");
  Write("huger.txt", "reported as more");
  FakeEnv& env = UseFakeEnv();
  env.SetFileSize("huge.txt", 1, 0);
  env.SetFileSize("huger.txt", 1, 100);
  ASSERT_EQ(Build(kTextMask), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"exact.txt", "small.txt"}));
  EXPECT_EQ(build_->ListCount(kTextDocument), 2);
  EXPECT_EQ(build_->DocumentsIndexed(), 2);
}

// Word documents carry their pictures: they may be up to 64 MiB.
TEST_F(BuildTest, SizeLimitOfWordDocumentsIsSixtyFourMebibytes) {
  WriteSized("pictures.rtf", 3145729);
  for (const char* name : {"exact.doc", "over.doc", "huge.dot"}) Write(name, "reported larger");
  FakeEnv& env = UseFakeEnv();
  env.SetFileSize("exact.doc", 0, 64u << 20);
  env.SetFileSize("over.doc", 0, (64u << 20) + 1);
  env.SetFileSize("huge.dot", 1, 0);
  ASSERT_EQ(Build(kWordMask), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"exact.doc", "pictures.rtf"}));
  EXPECT_EQ(build_->ListCount(kWordDocument), 2);
}

// A placeholder whose content the cloud provider fetches on reading is passed over like
// a file over the limit; one kept on the disk (pinned), and the files of a folder that is
// itself a placeholder, are indexed.
TEST_F(BuildTest, CloudPlaceholdersAreNotIndexed) {
  constexpr uint32_t kPinned = 0x80000;  // FILE_ATTRIBUTE_PINNED: always kept on the disk
  const struct {
    const char* name;
    uint32_t attributes;
  } files[] = {
      {"ondemand.txt", kFileAttributeRecallOnDataAccess},
      {"onopen.htm", kFileAttributeRecallOnOpen},
      {"offline.txt", kFileAttributeOffline},
      {"pinned.txt", kPinned},
      {"local.htm", 0},
  };
  FakeEnv& env = UseFakeEnv();
  for (const auto& f : files) {
    Write(f.name, "cloud words");
    if (f.attributes != 0) env.AddAttributes(f.name, f.attributes);
  }
  ASSERT_TRUE(fs::create_directory(docs_.File("synced")));
  const std::string inside = std::string("synced") + kPathSeparator + "inside.txt";
  ASSERT_TRUE(testing::WriteFileBytes(docs_.File(inside), "inside"));
  env.AddAttributes("synced", kFileAttributeRecallOnOpen);
  ASSERT_EQ(Build(kTextMask | kHtmlMask), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"local.htm", "pinned.txt", "synced/inside.txt"}));
  EXPECT_EQ(build_->ListCount(kTextDocument) + build_->ListCount(kHtmlDocument), 3);
}

TEST_F(BuildTest, MaskChoosesTheListsAndPassesRunWordHtmlText) {
  const char* files[] = {"notes.TXT",       "a.text", "page.htm", "page.html", "letter.doc",
                         "archive.tar.htm", "README", ".profile", ".txt",      "old.txt/inner.txt"};
  for (const char* name : files) Write(name, std::string("content of ") + name);
  struct Case {
    int32_t doctypes;
    int32_t listed[3];  // by DocumentType: text, Word, HTML
    Names takenUp;
  } cases[] = {
      {kTextMask, {4, 0, 0}, {".txt", "a.text", "notes.TXT", "old.txt/inner.txt"}},
      {kWordMask | kHtmlMask,
       {0, 1, 3},
       {"archive.tar.htm", "letter.doc", "page.htm", "page.html"}},
      {7,
       {4, 1, 3},
       {".txt", "a.text", "archive.tar.htm", "letter.doc", "notes.TXT", "old.txt/inner.txt",
        "page.htm", "page.html"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doctypes);
    ASSERT_EQ(Build(c.doctypes), S_OK);
    for (DocumentType type : {kTextDocument, kWordDocument, kHtmlDocument}) {
      EXPECT_EQ(build_->ListCount(type), c.listed[type]) << type;
    }
    EXPECT_EQ(SortedTakenUp(), c.takenUp);
    // File numbers follow the passes: Word documents, then HTML, then text.
    Names order = TakenUp();
    auto pass = [](const std::string& name) {
      if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".doc") == 0) return 0;
      return name.find(".htm") != std::string::npos ? 1 : 2;
    };
    EXPECT_TRUE(std::is_sorted(
        order.begin(), order.end(),
        [&](const std::string& a, const std::string& b) { return pass(a) < pass(b); }))
        << ::testing::PrintToString(order);
  }
}

TEST_F(BuildTest, WordsOfADocumentBecomeCountsExcerptAndPostings) {
  Write("first/doc.txt", "Alpha beta alpha 42");
  Write("second/doc.txt", "ALPHA gamma");
  ASSERT_EQ(Build(kTextMask, {"first", "second"}), S_OK);
  FileEntry* first = Entry("first/doc.txt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->wordCount, 4u);
  EXPECT_STREQ(first->excerpt, "Alpha beta alpha 42 ");
  EXPECT_EQ(Postings("alpha"), (Names{"first/doc.txt:2", "second/doc.txt:1"}));
  EXPECT_EQ(Postings("beta"), (Names{"first/doc.txt:1"}));
  EXPECT_EQ(Postings("42"), (Names{"first/doc.txt:1"}));
  EXPECT_EQ(Postings("gamma"), (Names{"second/doc.txt:1"}));
  EXPECT_STREQ(Spelling("alpha"), "Alpha");  // as the word was first met
  ASSERT_NE(Word("alpha"), nullptr);
  EXPECT_EQ(Word("alpha")->occurrences, 3u);
  ASSERT_NE(Word("42"), nullptr);
  EXPECT_EQ(Word("42")->occurrences, 1u);
  EXPECT_EQ(DictionarySize(), 4u);
  EXPECT_EQ(build_->DocumentsIndexed(), 2);
}

TEST_F(BuildTest, ExcerptHoldsTheFirst200Characters) {
  struct Case {
    std::string text;
    std::string excerpt;
  } cases[] = {
      {std::string(250, 'a') + " next", std::string(200, 'a')},
      {std::string(199, 'b') + " next", std::string(199, 'b') + " "},
      {std::string(198, 'c') + " next", std::string(198, 'c') + " n"},
      {"one two", "one two "},
  };
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    Write("doc" + std::to_string(i) + ".txt", cases[i].text);
  }
  ASSERT_EQ(Build(kTextMask), S_OK);
  for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
    FileEntry* entry = Entry("doc" + std::to_string(i) + ".txt");
    ASSERT_NE(entry, nullptr) << i;
    EXPECT_EQ(std::string(entry->excerpt), cases[i].excerpt) << i;
    EXPECT_EQ(entry->wordCount, 2u) << i;
  }
}

TEST_F(BuildTest, ProgressReportsDuringScanAndPasses) {
  auto textFiles = [this](const std::string& root, int first, int count) {
    for (int i = first; i < first + count; ++i) {
      Write(root + "/t" + std::to_string(i) + ".txt", "word" + std::to_string(i));
    }
  };
  Write("r0/other.htm", "unselected while none is listed");
  textFiles("r1", 0, 10);
  Write("r2/skip.doc", "unselected after ten");
  WriteSized("r2/big.txt", 3145729);  // too large: no report
  textFiles("r3", 10, 10);
  Write("r4/README", "not a document type");
  textFiles("r5", 20, 5);
  ASSERT_EQ(Build(kTextMask, {"r0", "r1", "r2", "r3", "r4", "r5"}), S_OK);
  EXPECT_EQ(owner_.events, (Names{"found 0", "found 10", "found 10", "found 20", "found 20",
                                  "found 25", "compiled 10", "compiled 20", "compiled 25"}));
}

TEST_F(BuildTest, EmptyPathListGivesAnEmptyIndex) {
  ASSERT_EQ(Build(7, {}), S_OK);
  EXPECT_EQ(owner_.events, (Names{"found 0", "compiled 0"}));
  EXPECT_EQ(index_->GetFileTable()->Count(), 0);
  EXPECT_EQ(DictionarySize(), 0u);
  EXPECT_EQ(build_->DocumentsIndexed(), 0);
}

// The lists, read as the build removes them at its end: they hold the full path of every
// document listed, so none is left behind.
TEST_F(BuildTest, ScratchListsHoldTheFindDataAndFullPathAndGoWithTheBuild) {
  Write("sub/one.txt", "one");
  Write("sub/two.htm", "two");
  std::map<std::string, std::string> lists;
  {
    FaultEnv env;
    ReachThrough(&env);
    for (const char* list : {"Quorbix_001.tmp", "Quorbix_002.tmp", "Quorbix_003.tmp"}) {
      env.BeforeCall(FaultCall::kRemove, list,
                     [&, list] { lists[list] = ReadFileBytes(indexDir_.File(list)); });
    }
    ASSERT_EQ(Build(kTextMask | kHtmlMask), S_OK);
  }
  ReachThrough(Env::Default());
  for (const char* list : {"Quorbix_001.tmp", "Quorbix_002.tmp", "Quorbix_003.tmp"}) {
    EXPECT_EQ(lists.count(list), 1u) << list;
    EXPECT_FALSE(FileExists(indexDir_.File(list))) << list;
  }
  struct Expected {
    const char* list;
    const char* rel;
    uint32_t size;
  } expected[] = {{"Quorbix_002.tmp", "sub/two.htm", 3}, {"Quorbix_003.tmp", "sub/one.txt", 3}};
  for (const Expected& e : expected) {
    std::string bytes = lists[e.list];
    ASSERT_EQ(bytes.size(), sizeof(ScratchRecord)) << e.list;
    ScratchRecord record;
    memcpy(&record, bytes.data(), sizeof(record));
    EXPECT_EQ(record.findData.nFileSizeHigh, 0u);
    EXPECT_EQ(record.findData.nFileSizeLow, e.size);
    EXPECT_STREQ(record.findData.cFileName, fs::path(e.rel).filename().string().c_str());
    EXPECT_EQ(std::string(record.path), Path(e.rel));
  }
  EXPECT_EQ(lists["Quorbix_001.tmp"].size(), 0u);
}

TEST_F(BuildTest, SameRootTwiceListsEveryDocumentTwice) {
  Write("a.txt", "one two");
  Write("b.txt", "two");
  ASSERT_EQ(Build(kTextMask, {"", ""}), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"a.txt", "a.txt", "b.txt", "b.txt"}));
  EXPECT_EQ(Postings("two"), (Names{"a.txt:1", "a.txt:1", "b.txt:1", "b.txt:1"}));
  ASSERT_NE(Word("two"), nullptr);
  EXPECT_EQ(Word("two")->occurrences, 4u);
  EXPECT_EQ(build_->DocumentsIndexed(), 4);
}

// Refuses to open the streams of files whose names begin with "locked".
class LockedFilesEnv : public EnvWrapper {
 public:
  LockedFilesEnv() : EnvWrapper(Env::Default()) {}
  FILE* OpenStream(const char* path, const char* mode) override {
    if (fs::path(path).filename().string().rfind("locked", 0) == 0) return nullptr;
    return EnvWrapper::OpenStream(path, mode);
  }
};

TEST_F(BuildTest, UnreadableDocumentsDoNotCountTowardTheLimit) {
  static LockedFilesEnv locked;  // outlives the stores it is handed to
  ReachThrough(&locked);
  build_->SetDocumentLimitForTesting(5);
  for (int i = 0; i < 4; ++i) Write("r1/read" + std::to_string(i) + ".txt", "readable");
  for (int i = 0; i < 3; ++i) Write("r2/locked" + std::to_string(i) + ".txt", "hidden");
  Write("r3/last.txt", "last");
  Write("r4/late.txt", "late");
  ASSERT_EQ(Build(kTextMask, {"r1", "r2", "r3", "r4"}), S_OK);
  EXPECT_EQ(index_->GetFileTable()->Count(), 8);
  EXPECT_EQ(build_->DocumentsIndexed(), 5);
  EXPECT_EQ(Entry("r4/late.txt"), nullptr);
  EXPECT_EQ(Postings("last"), (Names{"r3/last.txt:1"}));
  FileEntry* unread = Entry("r2/locked1.txt");
  ASSERT_NE(unread, nullptr);
  EXPECT_EQ(unread->wordCount, 0u);
  EXPECT_STREQ(unread->excerpt, "");
  EXPECT_EQ(Word("hidden"), nullptr);
  EXPECT_EQ(owner_.events.back(), "compiled 5");
}

TEST_F(BuildTest, LimitReachedInAnEarlierPassTakesUpNoLaterType) {
  build_->SetDocumentLimitForTesting(2);
  for (const char* name : {"a.htm", "b.htm", "c.htm", "d.txt", "e.txt"}) Write(name, "words");
  ASSERT_EQ(Build(kTextMask | kHtmlMask), S_OK);
  EXPECT_EQ(build_->DocumentsIndexed(), 2);
  Names taken = TakenUp();
  ASSERT_EQ(taken.size(), 2u);
  for (const std::string& name : taken) EXPECT_NE(name.find(".htm"), std::string::npos) << name;
}

// Without Word the engine reads Word 97-2003 documents and RTF itself; the documents that
// only Word reads (here text under a Word name, and an encrypted one) are listed unread.
TEST_F(BuildTest, WordDocumentsOnlyWordReadsAreSkippedWithoutWord) {
#ifdef _WIN32
  testing::ScopedCom com;  // COM works; there is just no Word registered
  ASSERT_TRUE(com.ok());
  testing::RemoveWordStandinRegistration();
  if (testing::AnyWordRegistered()) GTEST_SKIP() << "a Word is installed here";
#endif
  Write("a.doc", "alpha in word");
  Write("b.doc", "beta in word");
  Write("c.txt", "visible text");
  testing::WordDocumentLayout binary;
  binary.pieces = {{u"gamma in a Word file\r", true}};
  Write("d.doc", testing::BuildWordFile(binary));
  Write("e.rtf", "{\\rtf1\\ansi delta in {\\b rich} text\\par}");
  testing::WordDocumentLayout locked = binary;
  locked.encrypted = true;
  Write("f.dot", testing::BuildWordFile(locked));
  ASSERT_EQ(Build(7), S_OK);
  EXPECT_EQ(index_->GetFileTable()->Count(), 6);
  EXPECT_EQ(build_->DocumentsIndexed(), 3);
  EXPECT_EQ(Postings("gamma"), (Names{"d.doc:1"}));
  EXPECT_EQ(Postings("rich"), (Names{"e.rtf:1"}));
  EXPECT_EQ(Entry("f.dot")->wordCount, 0u);
  for (const char* name : {"a.doc", "b.doc"}) {
    FileEntry* entry = Entry(name);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->wordCount, 0u);
    EXPECT_STREQ(entry->excerpt, "");
  }
  EXPECT_EQ(Word("alpha"), nullptr);
  EXPECT_EQ(Postings("visible"), (Names{"c.txt:1"}));
}

TEST_F(BuildTest, PathsThatDoNotFitArePassedOver) {
  // Full paths of 259 characters fit a path buffer, 260 do not.
  const size_t nameLength = 40;
  ASSERT_LT(docs_.Path().size() + 2 + nameLength, 250u);
  std::string folder(kMaxPath - 1 - docs_.Path().size() - 2 - nameLength, 'd');
  std::string fits = folder + "/" + std::string(nameLength - 4, 'f') + ".txt";
  std::string tooLong = folder + "/" + std::string(nameLength - 3, 'g') + ".txt";
  ASSERT_EQ(Path(fits).size(), 259u);
  ASSERT_EQ(Path(tooLong).size(), 260u);
  Write(fits, "fits");
  Write(tooLong, "too long");
  Write("short.txt", "short");
  ASSERT_EQ(Build(kTextMask), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{fits, "short.txt"}));
  EXPECT_EQ(Postings("fits"), (Names{fits + ":1"}));
}

// A scratch list that cannot be created or written would drop documents without a word:
// the build fails instead, and never takes up a record that was not listed whole.
TEST_F(BuildTest, ScratchListsThatCannotBeWrittenFailTheBuild) {
  for (const char* name : {"a.htm", "b.htm", "c.txt", "d.txt", "e.doc"}) Write(name, "words");
  struct Case {
    const char* failOpen;
    const char* refuseWrites;
    Names takenUp;
    Names lastEvents;
  } cases[] = {
      // No list at all: the build stops before the scan.
      {"Quorbix_002.tmp", nullptr, {}, {}},
      // The text list takes no record; the other types are still read.
      {nullptr,
       "Quorbix_003.tmp",
       {"e.doc", "a.htm", "b.htm"},
       {"found 3", "compiled 0", "compiled 2"}},
  };
  for (const Case& c : cases) {
    FakeEnv env;
    ReachThrough(&env);
    if (c.failOpen != nullptr) env.FailOpen(c.failOpen);
    if (c.refuseWrites != nullptr) env.RefuseWrites(c.refuseWrites);
    EXPECT_EQ(Build(7), E_ENGINE_WRITE);
    EXPECT_EQ(build_->ListCount(kTextDocument), 0);
    EXPECT_EQ(TakenUp(), c.takenUp);
    size_t shown = std::min(owner_.events.size(), c.lastEvents.size());
    EXPECT_EQ(Names(owner_.events.end() - shown, owner_.events.end()), c.lastEvents);
    if (c.lastEvents.empty()) {
      EXPECT_TRUE(owner_.events.empty());
    }
    for (const char* list : {"Quorbix_001.tmp", "Quorbix_002.tmp", "Quorbix_003.tmp"}) {
      EXPECT_FALSE(FileExists(indexDir_.File(list))) << list;
    }
    ReachThrough(Env::Default());
  }
}

// A document the file table refuses is passed over, and the build reports the refusal so
// that the saved index is not replaced by one that lacks documents.
TEST_F(BuildTest, DocumentsTheFileTableRefusesFailTheBuild) {
  Write("a.txt", "alpha");
  Write("b.txt", "beta");
  ASSERT_EQ(index_->Init(indexDir_.Location(), false), S_OK);
  FileTable* table = index_->GetFileTable();
  for (uint32_t i = 1; i < FileTable::kMaxFiles; ++i) {
    ASSERT_EQ(table->AddFile("earlier", nullptr, nullptr), S_OK);
  }
  build_->ResetIndexPath();
  ASSERT_EQ(build_->AddIndexPath(Path("").c_str()), S_OK);
  EXPECT_EQ(build_->Build(kTextMask), E_ENGINE_NO_MEMORY);
  EXPECT_EQ(table->Count(), FileTable::kMaxFiles);  // the first document still found room
  EXPECT_EQ(build_->DocumentsIndexed(), 1);
  const char* name = nullptr;
  ASSERT_NE(table->GetFile(FileTable::kMaxFiles - 1, &name), nullptr);
  EXPECT_EQ(Relative(name), "a.txt");
}

// Refuses every scanner buffer above 2 MiB.
void* ReallocateUpTo2MiB(void* block, size_t size) {
  return size > (2u << 20) ? nullptr : realloc(block, size);
}

// A document whose text the scanner cannot hold is left out, the other documents are
// read, and the build reports the lack of memory instead of ending its host process.
TEST_F(BuildTest, DocumentsTheScannerCannotHoldFailTheBuild) {
  Write("a.txt", "before");
  Write("b.txt", "huge start " + std::string(3000000, 'h'));
  Write("c.txt", "after");
  Tokenizer::SetAllocatorForTesting(ReallocateUpTo2MiB);
  HRESULT result = Build(kTextMask);
  Tokenizer::SetAllocatorForTesting(nullptr);
  EXPECT_EQ(result, E_OUTOFMEMORY);
  EXPECT_EQ(build_->DocumentsIndexed(), 2);
  EXPECT_EQ(Postings("before"), (Names{"a.txt:1"}));
  EXPECT_EQ(Postings("after"), (Names{"c.txt:1"}));
  ASSERT_NE(Entry("b.txt"), nullptr);
  EXPECT_EQ(Entry("b.txt")->wordCount, 0u);
  EXPECT_EQ(Postings("huge"), Names{});
}

TEST_F(BuildTest, HitCountsStopAtTheLargestThatFits) {
  std::string text;
  for (int i = 0; i < 65536; ++i) text += "a ";
  Write("many.txt", text + "b");
  ASSERT_EQ(Build(kTextMask), S_OK);
  EXPECT_EQ(Postings("a"), (Names{"many.txt:65535"}));
  EXPECT_EQ(Postings("b"), (Names{"many.txt:1"}));
  ASSERT_NE(Word("a"), nullptr);
  EXPECT_EQ(Word("a")->occurrences, 65536u);
  ASSERT_NE(Entry("many.txt"), nullptr);
  EXPECT_EQ(Entry("many.txt")->wordCount, 65537u);
}

// Names that the ANSI code page lacks reach the build with '?' for each such character;
// the build lists such a file under its short name, and one without a short name as
// unreadable. Names the code page holds stay as they are.
#ifdef _WIN32
TEST_F(BuildTest, NamesOutsideTheCodePageAreReachedByTheirShortNames) {
  WriteWide(L"\u65E5\u672C\u8A9E.txt", "nihongo words");
  WriteWide(L"\u6587\u66F8\\inner.txt", "inside bunsho");
  Write("plain.txt", "plain words");
  ASSERT_EQ(Build(kTextMask), S_OK);
  EXPECT_EQ(build_->DocumentsIndexed(), 3);
  Names taken = SortedTakenUp();
  ASSERT_EQ(taken.size(), 3u);
  for (const std::string& name : taken) EXPECT_EQ(name.find('?'), std::string::npos) << name;
  EXPECT_EQ(Postings("plain"), (Names{"plain.txt:1"}));
  ASSERT_EQ(Postings("nihongo").size(), 1u);
  ASSERT_EQ(Postings("bunsho").size(), 1u);
  EXPECT_NE(Postings("bunsho")[0].find("/inner.txt:1"), std::string::npos) << Postings("bunsho")[0];
  for (const std::string& posting : {Postings("nihongo")[0], Postings("bunsho")[0]}) {
    EXPECT_NE(posting.find('~'), std::string::npos) << posting;  // a short name
  }
}

TEST_F(BuildTest, LookAlikeNamesAreNeverIndexedUnderAnotherFilesName) {
  WriteWide(L"arv.txt", "plain");
  WriteWide(L"\u0101rv.txt", "macron");
  WriteWide(L"\u0141\u00F3d\u017A.txt", "stroke");
  ExpectLookAlikesKeptApart();
}

// Where Windows makes UTF-8 the ANSI code page (the test program built with that manifest),
// every name reaches the build as it is, and words of any script are found in capitals.
TEST_F(BuildTest, UnderUtf8EveryNameAndWordIsReachedAsItIs) {
  if (GetACP() != CP_UTF8) GTEST_SKIP() << "the ANSI code page is not UTF-8";
  WriteWide(L"\u65E5\u672C\u8A9E.txt", "nihongo words");
  WriteWide(L"\u6587\u66F8\\inner.txt", "inside bunsho");
  WriteWide(L"\u0141\u00F3d\u017A.txt", "stroke \xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xC2\xAB\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\xC2\xBB");
  ASSERT_EQ(Build(kTextMask), S_OK);
  EXPECT_EQ(build_->DocumentsIndexed(), 3);
  const std::string lodz = "\xC5\x81\xC3\xB3" "d\xC5\xBA.txt";
  EXPECT_EQ(SortedTakenUp(),
            (std::vector<std::string>{lodz, "\xE6\x96\x87\xE6\x9B\xB8/inner.txt",
                                      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt"}));
  EXPECT_EQ(Postings("nihongo"), (std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt:1"}));
  EXPECT_EQ(Postings("stroke"), (std::vector<std::string>{lodz + ":1"}));
  // Typed in capitals, Cyrillic and Greek.
  EXPECT_EQ(Postings("\xD0\xA1\xD0\xAA\xD0\x95\xD0\xA8\xD0\xAC"), (std::vector<std::string>{lodz + ":1"}));
  EXPECT_EQ(Postings("\xCE\x9B\xCE\x8C\xCE\x93\xCE\x9F\xCF\x82"), (std::vector<std::string>{lodz + ":1"}));
}
#else
TEST_F(BuildTest, NamesOutsideTheCodePageAreReachedByTheirShortNames) {
  const std::string japanese = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.txt";
  const std::string folder = "\xE6\x96\x87\xE6\x9B\xB8";
  const std::string unnamed = "\xE5\xAD\x97.txt";
  Write(japanese, "nihongo words");
  Write(folder + "/inner.txt", "inside bunsho");
  Write(unnamed, "never opened");
  Write("caf\xE9.txt", "latin words");
  Write("unnamed folder/" + unnamed, "never listed");
  FakeEnv& env = UseFakeEnv();
  env.ShowName(japanese, "???.txt", "___~~ALB.TXT");
  env.ShowName(folder, "??", "__~~1");
  env.ShowName(unnamed, "?.txt", "");
  env.ShowName("unnamed folder", "?? folder", "");
  ASSERT_EQ(Build(kTextMask), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"?.txt", "___~~ALB.TXT", "__~~1/inner.txt", "caf\xE9.txt"}));
  EXPECT_EQ(Postings("nihongo"), (Names{"___~~ALB.TXT:1"}));
  EXPECT_EQ(Postings("bunsho"), (Names{"__~~1/inner.txt:1"}));
  EXPECT_EQ(Postings("latin"), (Names{"caf\xE9.txt:1"}));
  EXPECT_EQ(Word("opened"), nullptr);
  ASSERT_NE(Entry("?.txt"), nullptr);
  EXPECT_EQ(Entry("?.txt")->wordCount, 0u);
  EXPECT_EQ(build_->DocumentsIndexed(), 3);
}
// Here the test environment shows the two names as the platform's listing does, with
// '?' for what the code page lacks, and reaches them by their short names.
TEST_F(BuildTest, LookAlikeNamesAreNeverIndexedUnderAnotherFilesName) {
  const std::string macron = "\xC4\x81rv.txt";
  const std::string stroke =
      "\xC5\x81\xC3\xB3"
      "d\xC5\xBA.txt";
  Write("arv.txt", "plain");
  Write(macron, "macron");
  Write(stroke, "stroke");
  FakeEnv& env = UseFakeEnv();
  env.ShowName(macron, "?rv.txt", "RV~1.TXT");
  env.ShowName(stroke,
               "?\xF3"
               "d?.txt",
               "LD~1.TXT");
  ExpectLookAlikesKeptApart();
}
#endif

// A link to an ancestor is not followed; a link elsewhere in the tree is. Under Wine links
// can only be made on the Unix side: ctest prepares such a tree and names it in
// QUORBIX_LINK_TREE (a/f.txt, a/up -> .., b/side -> ../a, b/self -> .).
// Links back into a folder's ancestors, and links to folders beside them: a walk of a whole
// drive meets thousands of links into the same folders (Wine's Z: holds /proc and /sys),
// and a folder entered once per link multiplies the walk. Each folder is entered once,
// whichever link the listing order meets first.
TEST_F(BuildTest, DirectoryLinksBackIntoTheirAncestorsEndTheWalk) {
  char prepared[kMaxPath];
  uint32_t length = Env::Default()->GetVariable("QUORBIX_LINK_TREE", prepared, kMaxPath);
  std::string root = length > 0 && length < static_cast<uint32_t>(kMaxPath) ? prepared : "";
  if (root.empty()) {
    Write("a/f.txt", "found");
    MakeFolder("b");
    MakeFolder("c");
    std::error_code error;
    fs::create_directory_symlink(Path(""), Path("a/up"), error);
    if (error) GTEST_SKIP() << "no directory links here: " << error.message();
    fs::create_directory_symlink(Path("a"), Path("b/side"), error);
    ASSERT_FALSE(error) << error.message();
    fs::create_directory_symlink(Path("b"), Path("b/self"), error);
    ASSERT_FALSE(error) << error.message();
    for (int i = 1; i <= 5; ++i) {
      fs::create_directory_symlink(Path("a"), Path("c/l" + std::to_string(i)), error);
      ASSERT_FALSE(error) << error.message();
    }
    root = Path("");
  }
  auto build = [&](const std::string& start) {
    EXPECT_EQ(index_->Init(indexDir_.Location(), false), S_OK);
    build_->ResetIndexPath();
    EXPECT_EQ(build_->AddIndexPath(start.c_str()), S_OK);
    EXPECT_EQ(build_->Build(kTextMask), S_OK);
    Names names;
    for (uint32_t n = 0; n < index_->GetFileTable()->Count(); ++n) {
      const char* name = nullptr;
      index_->GetFileTable()->GetFile(n, &name);
      names.push_back(Relative(name, root));
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  // f.txt once, through whichever of its seven ways in came first.
  const Names ways = {"a/f.txt", "b/side/f.txt", "c/l1/f.txt", "c/l2/f.txt",
                      "c/l3/f.txt", "c/l4/f.txt", "c/l5/f.txt"};
  Names found = build(root);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_NE(std::find(ways.begin(), ways.end(), found[0]), ways.end()) << found[0];
  // Starting inside the cycle ends as well.
  std::string up = root + kPathSeparator + "a" + kPathSeparator + "up";
  found = build(up);
  ASSERT_EQ(found.size(), 1u);
  const std::string inside = "a/up/";
  ASSERT_EQ(found[0].compare(0, inside.size(), inside), 0) << found[0];
  EXPECT_NE(std::find(ways.begin(), ways.end(), found[0].substr(inside.size())), ways.end())
      << found[0];
}

// The index files that a build writes load again with every count, excerpt, word and
// posting as built. The folder's contents are listed in a form that does not depend on
// the order in which the platform lists a directory, so both builds must give this text.
TEST_F(BuildTest, IndexFilesLoadAsBuilt) {
  Write("letters/one.txt", "Alpha beta alpha 42");
  Write("letters/two.TXT", "beta, gamma; 3.14 x.y");
  Write("notes.text", "Delta\r\nEPSILON delta");
  Write("web/page.htm", "<html><title>Caf&eacute; page</title><body>alpha &amp; omega</body>");
  Write("web/sub/deep.html", "<p>gamma</p><!-- hidden -->delta");
  Write("web/skip.dat", "not indexed");
  ASSERT_EQ(Build(kTextMask | kHtmlMask), S_OK);
  ASSERT_EQ(index_->Commit(), S_OK);

  auto listing = [this]() {
    std::vector<std::string> lines;
    for (uint32_t n = 0; n < index_->GetFileTable()->Count(); ++n) {
      const char* name = nullptr;
      FileEntry* entry = index_->GetFileTable()->GetFile(n, &name);
      if (entry == nullptr) return std::string("missing file ") + std::to_string(n);
      lines.push_back(Relative(name) + " " + std::to_string(entry->wordCount) + " [" +
                      Printable(entry->excerpt) + "]");
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> words;
    for (uint32_t b = 0; b < Dictionary::kBucketCount; ++b) {
      for (WordEntry* entry : index_->GetDictionary()->Bucket(b)) {
        const char* text = index_->GetDictionary()->WordText(entry->textRef);
        if (text == nullptr) return std::string("word without text");
        std::string line = Printable(text) + " " + std::to_string(entry->occurrences);
        for (const std::string& posting : Postings(text)) line += " " + posting;
        words.push_back(line);
      }
    }
    std::sort(words.begin(), words.end());
    lines.insert(lines.end(), words.begin(), words.end());
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
  };
  const std::string expected =
      "letters/one.txt 4 [Alpha beta alpha 42 ]\n"
      "letters/two.TXT 5 [beta gamma 3.14 x y ]\n"
      "notes.text 3 [Delta EPSILON delta ]\n"
      "web/page.htm 4 [Caf\\xE9 page alpha omega ]\n"
      "web/sub/deep.html 2 [gamma delta ]\n"
      "3.14 1 letters/two.TXT:1\n"
      "42 1 letters/one.txt:1\n"
      "Caf\\xE9 1 web/page.htm:1\n"
      "EPSILON 1 notes.text:1\n"
      "alpha 3 letters/one.txt:2 web/page.htm:1\n"  // HTML pass first: its spelling
      "beta 2 letters/one.txt:1 letters/two.TXT:1\n"
      "delta 3 notes.text:2 web/sub/deep.html:1\n"
      "gamma 2 letters/two.TXT:1 web/sub/deep.html:1\n"
      "omega 1 web/page.htm:1\n"
      "page 1 web/page.htm:1\n"
      "x 1 letters/two.TXT:1\n"
      "y 1 letters/two.TXT:1\n";
  EXPECT_EQ(listing(), expected);

  ASSERT_EQ(index_->Init(indexDir_.Location(), true), S_OK);
  EXPECT_EQ(index_->GetFileTable()->Count(), 5);
  EXPECT_EQ(listing(), expected);
}

// Builds with Word documents read through the stand-in for Word.
class WordBuildTest : public BuildTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(com_.ok());
    ASSERT_TRUE(standin_.ok()) << "the Word stand-in could not be loaded or registered";
  }

  testing::ScopedCom com_;
  testing::WordStandin standin_;
};

TEST_F(WordBuildTest, WordDocumentsAreReadThroughOneWordPerBuild) {
  Write("a.doc", "alpha beta");
  Write("b.doc", "beta\x07gamma\r");
  Write("c.doc", "");
  Write("refused.doc", "never seen");
  Write("d.txt", "delta");
  standin_.Mark("refused.doc", kStandinRefused);
  for (int build = 1; build <= 2; ++build) {
    SCOPED_TRACE(build);
    ASSERT_EQ(Build(7), S_OK);
    EXPECT_EQ(build_->DocumentsIndexed(), 4);
    Names order = TakenUp();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(order.back(), "d.txt");  // the Word pass comes first
    ASSERT_NE(Entry("b.doc"), nullptr);
    EXPECT_EQ(Entry("b.doc")->wordCount, 2u);
    EXPECT_STREQ(Entry("b.doc")->excerpt, "beta gamma ");
    ASSERT_NE(Entry("c.doc"), nullptr);
    EXPECT_EQ(Entry("c.doc")->wordCount, 0u);
    ASSERT_NE(Entry("refused.doc"), nullptr);
    EXPECT_EQ(Entry("refused.doc")->wordCount, 0u);
    EXPECT_EQ(Word("never"), nullptr);
    EXPECT_EQ(Postings("beta"), (Names{"a.doc:1", "b.doc:1"}));
    WordStandinCounters counts = standin_.Counts();
    EXPECT_EQ(counts.starts, build);
    EXPECT_EQ(counts.opens, 3 * build);
    EXPECT_EQ(counts.closes, 3 * build);
    EXPECT_EQ(counts.quits, build);
    EXPECT_EQ(counts.live, 0);
  }
}

TEST_F(WordBuildTest, WordIsNotStartedWithoutWordDocumentsToRead) {
  Write("a.doc", "word text");
  Write("b.txt", "plain text");
  ASSERT_EQ(Build(kTextMask | kHtmlMask), S_OK);
  EXPECT_EQ(build_->DocumentsIndexed(), 1);
  EXPECT_EQ(standin_.Counts().starts, 0);
}

TEST_F(WordBuildTest, LimitReachedInTheWordPassTakesUpNoText) {
  build_->SetDocumentLimitForTesting(3);
  for (const char* name : {"a.doc", "b.doc", "c.doc", "d.doc", "e.txt", "f.txt"}) {
    Write(name, "words");
  }
  ASSERT_EQ(Build(7), S_OK);
  EXPECT_EQ(build_->DocumentsIndexed(), 3);
  Names taken = TakenUp();
  ASSERT_EQ(taken.size(), 3u);
  for (const std::string& name : taken) EXPECT_NE(name.find(".doc"), std::string::npos) << name;
  EXPECT_EQ(standin_.Counts().opens, 3);
}

TEST_F(BuildTest, OfficePackagesComeFirstUpToTheirOwnSizeLimit) {
  using testing::ZipPart;
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  // A picture makes the package larger than a text file may be; its text is one word.
  const std::vector<ZipPart> docx = {
      {"_rels/.rels", testing::Relationships({{"r", "officeDocument", "word/document.xml"}})},
      {"word/document.xml", "<w:document " + w + "><w:body><w:p><w:r><w:t>packaged</w:t></w:r>"
                            "</w:p></w:body></w:document>"},
      {"word/media/picture.bin", std::string(kMaxTextFileSize + 1000, 'p'), true}};
  const std::string odf = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                          "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
  const std::vector<ZipPart> odt = {
      {"mimetype", "application/vnd.oasis.opendocument.text", true},
      {"content.xml", "<office:document-content " + odf + "><office:body><office:text><text:p>"
                      "opendoc</text:p></office:text></office:body></office:document-content>"}};
  const std::vector<ZipPart> ods = {
      {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
      {"content.xml", "<office:document-content " + odf + "><office:body><office:spreadsheet>"
                      "<text:p>tabular</text:p></office:spreadsheet></office:body>"
                      "</office:document-content>"}};
  MakeFolder("p");
  ASSERT_TRUE(testing::WriteZip(Path("p/a.docx"), docx));
  ASSERT_TRUE(testing::WriteZip(Path("p/c.odt"), odt));
  ASSERT_TRUE(testing::WriteZip(Path("p/d.ods"), ods));
  Write("s/sealed.docx", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(1024, '\0'));
  Write("p/b.txt", "plain");
  WriteSized("p/huge.docx", kMaxContainerSize + 1);

  build_->SetDocumentLimitForTesting(2);
  // The protected document is listed first, and as it is not read it counts for nothing.
  ASSERT_EQ(Build(kWordMask | kTextMask, {"s", "p"}), S_OK);
  EXPECT_EQ(build_->DocumentsIndexed(), 2);
  EXPECT_EQ(Postings("packaged"), (Names{"p/a.docx:1"}));
  EXPECT_EQ(Postings("opendoc"), (Names{"p/c.odt:1"}));
  FileEntry* sealed = Entry("s/sealed.docx");
  ASSERT_NE(sealed, nullptr);  // taken up, not read: a password protects it
  EXPECT_EQ(sealed->wordCount, 0u);
  EXPECT_EQ(Entry("p/b.txt"), nullptr);  // the limit was reached by the documents before it
  EXPECT_EQ(Entry("p/d.ods"), nullptr);  // not a type of this build
  EXPECT_EQ(Entry("p/huge.docx"), nullptr);

  build_->SetDocumentLimitForTesting(IndexBuild::kMaxDocumentsPerBuild);
  ASSERT_EQ(Build(kSheetsMask, {"p"}), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"p/d.ods"}));
  EXPECT_EQ(Postings("tabular"), (Names{"p/d.ods:1"}));
}

TEST_F(BuildTest, PdfDocumentsUnderTheirOwnBit) {
  Write("p/report.pdf", testing::SimplePdf({"BT /F1 10 Tf (portable document) Tj ET"}));
  Write("p/upper.PDF", testing::SimplePdf({"BT /F1 10 Tf (portable) Tj ET"}));
  Write("p/broken.pdf", "not a document at all");
  Write("p/notes.txt", "portable notes");
  WriteSized("p/huge.pdf", kMaxContainerSize + 1);
  ASSERT_EQ(Build(kPdfMask, {"p"}), S_OK);
  EXPECT_EQ(Postings("portable"), (Names{"p/report.pdf:1", "p/upper.PDF:1"}));
  EXPECT_EQ(Postings("document"), (Names{"p/report.pdf:1"}));
  FileEntry* broken = Entry("p/broken.pdf");
  ASSERT_NE(broken, nullptr);  // taken up, not read
  EXPECT_EQ(broken->wordCount, 0u);
  EXPECT_EQ(Entry("p/notes.txt"), nullptr);
  EXPECT_EQ(Entry("p/huge.pdf"), nullptr);
  ASSERT_EQ(Build(kTextMask, {"p"}), S_OK);
  EXPECT_EQ(SortedTakenUp(), (Names{"p/notes.txt"}));
}

}  // namespace
}  // namespace quorbix
