#include "engine/readers/compound_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/readers/compound_file_builder.h"

namespace quorbix {
namespace {

using testing::BuildCompoundFile;
using testing::CompoundLayout;

// A stream in the mini stream and one in sectors of its own, with text that tells each
// sector apart.
std::string Numbered(size_t size, char tag) {
  std::string s;
  for (size_t i = 0; s.size() < size; ++i) s += tag + std::to_string(i) + ' ';
  s.resize(size);
  return s;
}
const std::string kSmall = Numbered(300, 's');
const std::string kLarge = Numbered(9000, 'L');

CompoundLayout TwoStreams(uint32_t fatSectors = 1) {
  return BuildCompoundFile({{"Small", kSmall}, {"WordDocument", kLarge}}, fatSectors);
}

std::string Stream(const CompoundFile& file, const char* name) {
  std::vector<char> bytes;
  if (!file.ReadStream(name, &bytes)) return "<none>";
  return std::string(bytes.begin(), bytes.end());
}

TEST(CompoundFileTest, ReadsStreamsOfTheRootByName) {
  for (uint32_t fatSectors : {1u, 110u, 400u}) {  // beyond 109 the DIFAT chain names the rest
    const CompoundLayout layout = TwoStreams(fatSectors);
    CompoundFile file;
    ASSERT_TRUE(file.Open(layout.bytes.data(), layout.bytes.size())) << fatSectors;
    EXPECT_EQ(Stream(file, "Small"), kSmall);
    EXPECT_EQ(Stream(file, "worddocument"), kLarge);  // names compare in any case
    EXPECT_EQ(Stream(file, "WordDocumen"), "<none>");
    EXPECT_EQ(Stream(file, "Missing"), "<none>");
    EXPECT_TRUE(file.HasStream("SMALL"));
    EXPECT_FALSE(file.HasStream("Root Entry"));  // the root is a storage, no child of itself
  }
  const CompoundLayout empty = BuildCompoundFile({{"Empty", ""}});
  CompoundFile file;
  ASSERT_TRUE(file.Open(empty.bytes.data(), empty.bytes.size()));
  EXPECT_EQ(Stream(file, "Empty"), "");
}

TEST(CompoundFileTest, RefusesDamageWithoutReadingOutOfBounds) {
  struct Case {
    const char* what;
    std::function<void(CompoundLayout*)> damage;
    bool opens;
    bool small;  // the small stream can still be read
    bool large;
  } cases[] = {
      {"sound", [](CompoundLayout*) {}, true, true, true},
      {"signature", [](CompoundLayout* l) { l->bytes[3] = 'x'; }, false, false, false},
      {"byte order", [](CompoundLayout* l) { l->bytes[0x1C] = 0; }, false, false, false},
      {"sector size", [](CompoundLayout* l) { l->bytes[0x1E] = 10; }, false, false, false},
      {"mini sector size", [](CompoundLayout* l) { l->bytes[0x20] = 7; }, false, false, false},
      {"header cut", [](CompoundLayout* l) { l->bytes.resize(400); }, false, false, false},
      {"more FAT sectors than the file has", [](CompoundLayout* l) { l->Put32(0x2C, 1u << 20); },
       false, false, false},
      {"FAT sector beyond the end", [](CompoundLayout* l) { l->Put32(0x4C, 5000); }, false, false,
       false},
      {"directory that never ends",
       [](CompoundLayout* l) { l->Put32(l->FatEntryOffset(l->directorySector), l->directorySector); },
       false, false, false},
      {"directory beyond the end", [](CompoundLayout* l) { l->Put32(0x30, 70000); }, false, false,
       false},
      {"no root entry", [](CompoundLayout* l) { l->bytes[l->EntryOffset(0) + 0x42] = 1; }, false,
       false, false},
      {"stream chain that loops",
       [](CompoundLayout* l) {
         l->Put32(l->FatEntryOffset(l->streamStart[1] + 5), l->streamStart[1] + 2);
       },
       true, true, false},
      {"stream chain that leaves the file",
       [](CompoundLayout* l) { l->Put32(l->FatEntryOffset(l->streamStart[1]), 0x00FFFFFF); },
       true, true, false},
      {"stream chain that ends early",
       [](CompoundLayout* l) { l->Put32(l->FatEntryOffset(l->streamStart[1] + 3), 0xFFFFFFFE); },
       true, true, false},
      {"stream size past the end",
       [](CompoundLayout* l) { l->Put32(l->EntryOffset(2) + 0x78, 1u << 30); }, true, true, false},
      {"last sector cut short",
       [](CompoundLayout* l) { l->bytes.resize(l->bytes.size() - 300); }, true, true, false},
      {"mini chain that loops",
       [](CompoundLayout* l) {
         const size_t miniFat = CompoundLayout::SectorOffset(l->miniFatSector);
         l->Put32(miniFat + 4 * (l->streamStart[0] + 2), l->streamStart[0]);
       },
       true, false, true},
      {"mini sector beyond the mini stream",
       [](CompoundLayout* l) { l->Put32(l->EntryOffset(1) + 0x74, 100); }, true, false, true},
      {"mini stream past the end",
       [](CompoundLayout* l) { l->Put32(l->EntryOffset(0) + 0x78, 1u << 30); }, true, false, true},
      {"mini FAT beyond the end", [](CompoundLayout* l) { l->Put32(0x3C, 99999); }, true, false,
       true},
      {"siblings that loop",
       [](CompoundLayout* l) { l->Put32(l->EntryOffset(1) + 0x48, 1); }, true, true, false},
  };
  for (const Case& c : cases) {
    CompoundLayout layout = TwoStreams();
    c.damage(&layout);
    CompoundFile file;
    // The bytes in a buffer of their own size, so that the sanitizer sees any read beyond.
    std::vector<char> bytes(layout.bytes.begin(), layout.bytes.end());
    EXPECT_EQ(file.Open(bytes.data(), bytes.size()), c.opens) << c.what;
    EXPECT_EQ(Stream(file, "Small") == kSmall, c.small) << c.what;
    EXPECT_EQ(Stream(file, "WordDocument") == kLarge, c.large) << c.what;
  }
}

TEST(CompoundFileTest, RefusesADifatChainThatLoopsOrEndsEarly) {
  for (uint32_t next : {0u, 1u}) {
    CompoundLayout layout = TwoStreams(400);  // three DIFAT sectors
    const size_t last = CompoundLayout::SectorOffset(layout.firstDifatSector) + 4 * 127;
    // The first DIFAT sector leads back to itself, or the chain ends after it.
    layout.Put32(last, next == 0 ? layout.firstDifatSector : 0xFFFFFFFE);
    CompoundFile file;
    EXPECT_FALSE(file.Open(layout.bytes.data(), layout.bytes.size())) << next;
  }
}

}  // namespace
}  // namespace quorbix
