#include "engine/store/file_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::ReadFileBytes;
using testing::ScopedIndexFolder;
using testing::WriteFileBytes;

std::string PathOf(uint32_t n) { return "C:\\docs\\file" + std::to_string(n) + ".txt"; }

void AddFiles(FileTable* table, uint32_t count) {
  for (uint32_t n = 0; n < count; ++n) {
    ASSERT_EQ(table->AddFile(PathOf(n).c_str(), nullptr, nullptr), S_OK) << n;
  }
}

// The entry of slot in map block of a saved "FileMap.bin".
FileEntry SavedEntry(const std::string& map, size_t block, size_t slot) {
  FileEntry entry;
  memcpy(&entry, map.data() + block * sizeof(FileMapBlock) + 4 + slot * sizeof(FileEntry),
         sizeof(entry));
  return entry;
}

uint32_t SavedCount(const std::string& map, size_t block) {
  uint32_t count;
  memcpy(&count, map.data() + block * sizeof(FileMapBlock), sizeof(count));
  return count;
}

TEST(FileTableTest, NumbersAreDenseAcrossMapBlocks) {
  ScopedIndexFolder dir;
  FileTable table;
  EXPECT_EQ(table.Count(), 0);
  FileEntry* entries[501];
  const char* names[501];
  for (uint32_t n = 0; n < 501; ++n) {
    ASSERT_EQ(table.AddFile(PathOf(n).c_str(), &entries[n], &names[n]), S_OK);
  }
  EXPECT_EQ(table.Count(), 501);
  for (uint32_t n : {0u, 1u, 499u, 500u}) {
    const char* name = nullptr;
    EXPECT_EQ(table.GetFile(n, &name), entries[n]) << n;
    EXPECT_EQ(name, names[n]) << n;
    EXPECT_STREQ(name, PathOf(n).c_str());
    EXPECT_EQ(entries[n]->fileNo, n);
    EXPECT_EQ(entries[n]->wordCount, 0u);
    EXPECT_STREQ(entries[n]->excerpt, "");
  }

  EXPECT_EQ(table.Save(Env::Default(), dir.Location()), S_OK);
  std::string map = ReadFileBytes(dir.File("FileMap.bin"));
  ASSERT_EQ(map.size(), 2 * sizeof(FileMapBlock));
  EXPECT_EQ(SavedCount(map, 0), 500u);
  EXPECT_EQ(SavedCount(map, 1), 1u);  // number 500 starts the second map block
  EXPECT_EQ(SavedEntry(map, 1, 0).fileNo, 500);
}

TEST(FileTableTest, LoadingContinuesTheNumbering) {
  struct Case {
    uint32_t saved;
    size_t block;  // where the next file goes
    size_t slot;
  } cases[] = {{750, 1, 250}, {500, 1, 0}, {1, 0, 1}};
  for (const Case& c : cases) {
    ScopedIndexFolder dir;
    {
      FileTable table;
      AddFiles(&table, c.saved);
      ASSERT_EQ(table.Save(Env::Default(), dir.Location()), S_OK);
    }
    FileTable loaded;
    EXPECT_EQ(loaded.Load(Env::Default(), dir.Location()), S_OK);
    EXPECT_EQ(loaded.Count(), c.saved);
    const char* name = nullptr;
    FileEntry* last = loaded.GetFile(c.saved - 1, &name);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->fileNo, c.saved - 1);
    EXPECT_STREQ(name, PathOf(c.saved - 1).c_str());

    FileEntry* next = nullptr;
    ASSERT_EQ(loaded.AddFile("C:\\next.txt", &next, nullptr), S_OK);
    EXPECT_EQ(next->fileNo, c.saved) << c.saved;
    EXPECT_EQ(loaded.GetFile(c.saved, &name), next);
    EXPECT_STREQ(name, "C:\\next.txt");
    ASSERT_EQ(loaded.Save(Env::Default(), dir.Location()), S_OK);
    std::string map = ReadFileBytes(dir.File("FileMap.bin"));
    ASSERT_EQ(map.size(), (c.block + 1) * sizeof(FileMapBlock)) << c.saved;
    EXPECT_EQ(SavedCount(map, c.block), c.slot + 1);
    EXPECT_EQ(SavedEntry(map, c.block, c.slot).fileNo, c.saved);
  }
}

TEST(FileTableTest, NameBlocksAreFilledFirstFit) {
  FileTable table;
  FileEntry* big = nullptr;
  FileEntry* other = nullptr;
  FileEntry* small = nullptr;
  ASSERT_EQ(table.AddFile(std::string(20000, 'b').c_str(), &big, nullptr), S_OK);
  ASSERT_EQ(table.AddFile(std::string(10000, 'o').c_str(), &other, nullptr), S_OK);
  const char* smallName = nullptr;
  ASSERT_EQ(table.AddFile("C:\\a.txt", &small, &smallName), S_OK);
  EXPECT_EQ(big->nameRef, 0u);
  EXPECT_EQ(other->nameRef, kNameBlockBytes);  // no room left in block 0
  EXPECT_EQ(small->nameRef, 20001u);           // still fits block 0
  const char* name = nullptr;
  table.GetFile(2, &name);
  EXPECT_EQ(name, smallName);
  EXPECT_STREQ(name, "C:\\a.txt");

  // The longest path fills an empty block exactly; one byte more is refused.
  FileEntry* longest = nullptr;
  ASSERT_EQ(table.AddFile(std::string(FileTable::kMaxPathLength, 'l').c_str(), &longest, nullptr),
            S_OK);
  EXPECT_EQ(longest->nameRef, 2 * kNameBlockBytes);
  EXPECT_EQ(
      table.AddFile(std::string(FileTable::kMaxPathLength + 1, 'x').c_str(), nullptr, nullptr),
      E_ENGINE_NO_MEMORY);
  EXPECT_EQ(table.Count(), 4);
}

TEST(FileTableTest, GetFileOutOfRangeYieldsNull) {
  FileTable table;
  const char* name = "stale";
  EXPECT_EQ(table.GetFile(0, &name), nullptr);
  EXPECT_EQ(name, nullptr);
  AddFiles(&table, 3);
  for (uint32_t fileNo : {500u, 65535u, 0xFFFFFFFFu}) {
    name = "stale";
    EXPECT_EQ(table.GetFile(fileNo, &name), nullptr) << fileNo;
    EXPECT_EQ(name, nullptr) << fileNo;
  }
}

TEST(FileTableTest, AFullTableRefusesFurtherFiles) {
  FileTable table;
  for (uint32_t n = 0; n < FileTable::kMaxFiles; ++n) {
    ASSERT_EQ(table.AddFile("f", nullptr, nullptr), S_OK) << n;
  }
  EXPECT_EQ(table.Count(), 65535);
  EXPECT_EQ(table.AddFile("g", nullptr, nullptr), E_ENGINE_NO_MEMORY);
  EXPECT_EQ(table.Count(), 65535);
  const char* name = nullptr;
  FileEntry* last = table.GetFile(65534, &name);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->fileNo, 65534);
  EXPECT_STREQ(name, "f");
  EXPECT_EQ(table.GetFile(0, &name)->fileNo, 0);  // not overwritten by a wrapped number
}

TEST(FileTableTest, MissingFilesLoadAsEmpty) {
  ScopedIndexFolder dir;
  FileTable table;
  AddFiles(&table, 2);
  EXPECT_EQ(table.Load(Env::Default(), dir.Location()), S_FALSE);
  EXPECT_EQ(table.Count(), 0);
  FileEntry* entry = nullptr;
  ASSERT_EQ(table.AddFile("C:\\x.txt", &entry, nullptr), S_OK);
  EXPECT_EQ(entry->fileNo, 0);
  EXPECT_EQ(entry->nameRef, 0u);
}

// Any path GetFile hands out must end within its block, whatever the files held.
void ExpectEveryPathInBounds(const FileTable& table, uint32_t upTo) {
  for (uint32_t n = 0; n < upTo; ++n) {
    const char* name = nullptr;
    if (table.GetFile(n, &name) == nullptr) continue;
    if (name != nullptr) {
      EXPECT_LT(strlen(name), kNameBlockBytes) << n;
    }
  }
}

TEST(FileTableTest, DamagedFilesLoadSafely) {
  ScopedIndexFolder dir;
  // Garbage throughout, with a trailing partial block.
  ASSERT_TRUE(
      WriteFileBytes(dir.File("FileMap.bin"), std::string(sizeof(FileMapBlock) + 999, '\xAB')));
  ASSERT_TRUE(WriteFileBytes(dir.File("FileNames.bin"), std::string(sizeof(NameBlock), '\xFF')));
  FileTable table;
  EXPECT_EQ(table.Load(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(table.Count(), kFileEntriesPerBlock);  // the count is cut to the block's capacity
  ExpectEveryPathInBounds(table, 2000);
  FileEntry* entry = nullptr;
  ASSERT_EQ(table.AddFile("C:\\fresh.txt", &entry, nullptr), S_OK);
  EXPECT_EQ(entry->fileNo, 500);
  const char* name = nullptr;
  EXPECT_EQ(table.GetFile(500, &name), entry);
  EXPECT_STREQ(name, "C:\\fresh.txt");

  // References past the used bytes or beyond the last name block give no path; a text
  // without its zero byte ends at the block's end.
  FileMapBlock* map = new FileMapBlock();
  memset(map, 0xCD, sizeof(*map));
  map->count = 3;
  map->entries[0].nameRef = 0;
  map->entries[1].nameRef = 100;
  map->entries[2].nameRef = 7 * kNameBlockBytes;
  NameBlock* names = new NameBlock();
  names->count = 50;
  memset(names->text, 'p', sizeof(names->text));
  ASSERT_TRUE(WriteFileBytes(dir.File("FileMap.bin"),
                             std::string(reinterpret_cast<const char*>(map), sizeof(*map))));
  ASSERT_TRUE(WriteFileBytes(dir.File("FileNames.bin"),
                             std::string(reinterpret_cast<const char*>(names), sizeof(*names))));
  delete map;
  delete names;
  EXPECT_EQ(table.Load(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(table.Count(), 3);
  name = nullptr;
  ASSERT_NE(table.GetFile(0, &name), nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(strlen(name), kNameBlockBytes - 1);
  for (uint32_t n : {1u, 2u}) {
    name = "stale";
    EXPECT_NE(table.GetFile(n, &name), nullptr);
    EXPECT_EQ(name, nullptr) << n;
  }
  // The next file's slot held leftover bytes; what is written is fully defined.
  entry = nullptr;
  ASSERT_EQ(table.AddFile("C:\\x", &entry, nullptr), S_OK);
  FileEntry expected;
  memset(&expected, 0, sizeof(expected));
  expected.fileNo = 3;
  expected.nameRef = 50;
  EXPECT_EQ(memcmp(entry, &expected, sizeof(expected)), 0);

  // Files cut off inside their first block hold no whole block.
  ASSERT_TRUE(WriteFileBytes(dir.File("FileMap.bin"), std::string(100, '\x01')));
  ASSERT_TRUE(WriteFileBytes(dir.File("FileNames.bin"), std::string(10, '\x01')));
  EXPECT_EQ(table.Load(Env::Default(), dir.Location()), S_OK);
  EXPECT_EQ(table.Count(), 0);
  ExpectEveryPathInBounds(table, 600);
}

}  // namespace
}  // namespace quorbix
