// The six index files byte for byte: each expectation is laid out field by field
// here, independently of the engine's structures, so that both builds are held to
// the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/store/dictionary.h"
#include "engine/store/file_table.h"
#include "engine/store/posting_store.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::FileExists;
using testing::ReadFileBytes;
using testing::ScopedIndexFolder;

// Little-endian bytes of one block, zero-filled to its size.
class BlockBytes {
 public:
  explicit BlockBytes(size_t size) : size_(size) {}
  BlockBytes& U16(uint32_t value) { return Put(value, 2); }
  BlockBytes& U32(uint32_t value) { return Put(value, 4); }
  // text and its zero byte, then zeros up to field bytes in all.
  BlockBytes& Text(const std::string& text, size_t field) {
    bytes_ += text;
    bytes_.append(field - text.size(), '\0');
    return *this;
  }
  BlockBytes& Zeros(size_t n) {
    bytes_.append(n, '\0');
    return *this;
  }
  std::string Done() const {
    std::string block = bytes_;
    block.resize(size_, '\0');
    return block;
  }

 private:
  BlockBytes& Put(uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    return *this;
  }
  size_t size_;
  std::string bytes_;
};

TEST(StoreLayoutTest, SavedFilesMatchTheDocumentedLayout) {
  ScopedIndexFolder dir;
  Dictionary dict;
  FileTable files;
  PostingStore postings;

  const char* first = "C:\\docs\\a.txt";
  const char* second = "\\\\server\\share\\B.htm";
  FileEntry* a = nullptr;
  FileEntry* b = nullptr;
  ASSERT_EQ(files.AddFile(first, &a, nullptr), S_OK);
  ASSERT_EQ(files.AddFile(second, &b, nullptr), S_OK);
  a->wordCount = 3;
  strcpy(a->excerpt, "Alpha beta alpha ");
  b->wordCount = 0x01020304;

  WordEntry* alpha = dict.FindWord("Alpha", Dictionary::Hash("Alpha"), true);
  WordEntry* beta = dict.FindWord("beta", Dictionary::Hash("beta"), true);
  WordEntry* umlaut = dict.FindWord("\xC4rger", Dictionary::Hash("\xC4rger"), true);
  ASSERT_TRUE(alpha && beta && umlaut);
  alpha->occurrences = 3;
  beta->occurrences = 1;
  ASSERT_NE(postings.AddPosting(0, alpha, 2), nullptr);
  ASSERT_NE(postings.AddPosting(0, beta, 1), nullptr);
  ASSERT_NE(postings.AddPosting(1, alpha, static_cast<uint16_t>(70000)), nullptr);

  EXPECT_EQ(dict.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(files.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(postings.Save(Env::Default(), dir.Location()), S_OK);

  // clang-format off
  std::string entries = BlockBytes(120004)
      .U32(3)
      .U32(0).U32(3).U32(2)            // Alpha: text 0, 3 occurrences, newest posting 2
      .U32(6).U32(1).U32(1)            // beta
      .U32(11).U32(0).U32(0xFFFFFFFF)  // the third word: no postings
      .Done();
  std::string texts = BlockBytes(100004)
      .U32(17)
      .Text("Alpha", 6).Text("beta", 5).Text("\xC4rger", 6)
      .Done();
  std::string map = BlockBytes(108004)
      .U32(2)
      .U16(0).U16(0).U32(3).Text("Alpha beta alpha ", 201).Zeros(3).U32(0)
      .U16(1).U16(0).U32(0x01020304).Text("", 201).Zeros(3).U32(14)
      .Done();
  std::string names = BlockBytes(25004)
      .U32(35)
      .Text(first, 14).Text(second, 21)
      .Done();
  std::string wordMap = BlockBytes(120004)
      .U32(3)
      .U16(0).U16(2).U32(0).U32(0xFFFFFFFF)
      .U16(0).U16(1).U32(0).U32(0xFFFFFFFF)
      .U16(1).U16(4464).U32(0).U32(0)  // 70,000 hits keep their low 16 bits
      .Done();
  // clang-format on

  struct Case {
    const char* file;
    const std::string& expected;
  } cases[] = {{"DictRoot.bin", entries},
               {"DictWords.bin", texts},
               {"FileMap.bin", map},
               {"FileNames.bin", names},
               {"WordMap.bin", wordMap}};
  for (const Case& c : cases) {
    std::string saved = ReadFileBytes(dir.File(c.file));
    ASSERT_EQ(saved.size(), c.expected.size()) << c.file;
    // Report the first differing byte rather than two 100 KB strings.
    size_t at = std::mismatch(saved.begin(), saved.end(), c.expected.begin()).first - saved.begin();
    EXPECT_EQ(at, saved.size()) << c.file << " differs at byte " << at;
  }
  EXPECT_TRUE(FileExists(dir.File("WordPos.bin")));
  EXPECT_EQ(ReadFileBytes(dir.File("WordPos.bin")), "");
}

TEST(StoreLayoutTest, EmptyStoresSaveEmptyFiles) {
  ScopedIndexFolder dir;
  Dictionary dict;
  FileTable files;
  PostingStore postings;
  // A load of missing files leaves empty trailing blocks, which are not written.
  dict.Load(Env::Default(), dir.Location());
  files.Load(Env::Default(), dir.Location());
  postings.Load(Env::Default(), dir.Location());
  EXPECT_EQ(dict.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(files.Save(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(postings.Save(Env::Default(), dir.Location()), S_OK);
  for (const char* file : {"DictRoot.bin", "DictWords.bin", "FileMap.bin", "FileNames.bin",
                           "WordMap.bin", "WordPos.bin"}) {
    EXPECT_TRUE(FileExists(dir.File(file))) << file;
    EXPECT_EQ(ReadFileBytes(dir.File(file)).size(), 0u) << file;
  }
}

}  // namespace
}  // namespace quorbix
