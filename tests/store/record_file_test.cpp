#include "engine/store/record_file.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/store/index_location.h"
#include "tests/support/fake_env.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::FakeEnv;
using testing::ScopedIndexFolder;
using testing::ScopedVariable;

TEST(RecordFileTest, OverlongDirectoryOrPathIsRefused) {
  std::string longest(kMaxOwnPathBytes - 1, 'x');  // these and the separator fit
  {
    const IndexLocation location{OwnPath(longest)};
    RecordFile file(Env::Default(), location);
    EXPECT_EQ(location.Directory().Bytes(), kMaxOwnPathBytes);
    EXPECT_EQ(file.Create("a"), E_ENGINE_WRITE);  // directory plus name no longer fits
  }
  {
    // The user's folder fits, the program's folder in it does not.
    FakeEnv env;
    env.SetUserDataFolder(std::string(kMaxOwnPathBytes - 10, 'x'));
    ScopedVariable variable(IndexLocation::kVariable, nullptr);
    EXPECT_STREQ(IndexLocation::Resolve(&env).Directory().Utf8(), "");
  }
  std::string tooLong(kMaxOwnPathBytes + 1, 'x');
  const IndexLocation location{OwnPath(tooLong)};
  RecordFile file(Env::Default(), location);
  EXPECT_STREQ(location.Directory().Utf8(), "");
  EXPECT_EQ(file.Open("DictRoot.bin", true), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(file.Create("DictRoot.bin"), E_ENGINE_WRITE);
  EXPECT_NE(file.LastError(), 0);
  EXPECT_EQ(file.Read(longest.data(), 1), E_ENGINE_NOT_OPEN);
}

TEST(RecordFileTest, OpenAndCreateResults) {
  ScopedIndexFolder dir;
  RecordFile file(Env::Default(), dir.Location());
  EXPECT_EQ(file.Open("missing.bin", true), E_ENGINE_NOT_OPEN);
  EXPECT_NE(file.LastError(), 0);
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, sizeof(buffer)), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(file.Close(), S_OK);  // closing a closed object

  ASSERT_EQ(file.Create("first.bin"), S_OK);
  EXPECT_EQ(file.Append("1234", 4), S_OK);
  EXPECT_EQ(file.Create("second.bin"), E_ENGINE_WRITE);  // already open: the first stays open
  EXPECT_EQ(file.Open("first.bin", false), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(file.LastError(), 0);
  EXPECT_EQ(file.Append("5678", 4), S_OK);
  EXPECT_EQ(file.Close(), S_OK);
  EXPECT_EQ(testing::ReadFileBytes(dir.File("first.bin")), "12345678");
  EXPECT_FALSE(testing::FileExists(dir.File("second.bin")));

  ASSERT_EQ(file.Create("first.bin"), S_OK);  // an existing file is emptied
  EXPECT_EQ(file.Close(), S_OK);
  EXPECT_EQ(testing::ReadFileBytes(dir.File("first.bin")), "");
}

TEST(RecordFileTest, AppendRefusals) {
  ScopedIndexFolder dir;
  ASSERT_TRUE(testing::WriteFileBytes(dir.File("data.bin"), "abc"));
  RecordFile file(Env::Default(), dir.Location());
  EXPECT_EQ(file.Append("x", 1), E_ENGINE_NOT_OPEN);  // nothing open
  ASSERT_EQ(file.Open("data.bin", true), S_OK);
  EXPECT_EQ(file.Append("x", 1), E_ENGINE_NOT_OPEN);  // read-only
  file.Close();
  ASSERT_EQ(file.Open("data.bin", false), S_OK);
  EXPECT_EQ(file.Append(nullptr, 1), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(file.Append("x", 0), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(file.Seek(0, 0), S_OK);
  EXPECT_EQ(file.Append("d", 1), S_OK);  // always at the end
  file.Close();
  EXPECT_EQ(testing::ReadFileBytes(dir.File("data.bin")), "abcd");
}

TEST(RecordFileTest, RecordsAreReadWholeOrNotAtAll) {
  ScopedIndexFolder dir;
  std::string bytes(250, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i);
  ASSERT_TRUE(testing::WriteFileBytes(dir.File("records.bin"), bytes));
  RecordFile file(Env::Default(), dir.Location());
  ASSERT_EQ(file.Open("records.bin", true), S_OK);
  char record[100];
  EXPECT_EQ(file.Read(record, 100), S_OK);
  EXPECT_EQ(record[99], 99);
  EXPECT_EQ(file.Read(record, 100), S_OK);
  EXPECT_EQ(static_cast<unsigned char>(record[0]), 100);
  EXPECT_EQ(file.Read(record, 100), E_ENGINE_READ);  // 50 bytes left
  EXPECT_EQ(file.Seek(0, 0), S_OK);
  EXPECT_EQ(file.Read(record, 100), S_OK);
  EXPECT_EQ(record[0], 0);
  EXPECT_EQ(file.Close(), S_OK);
  EXPECT_EQ(file.Seek(0, 0), E_ENGINE_NOT_OPEN);
}

TEST(RecordFileTest, ScratchListPattern) {
  ScopedIndexFolder dir;
  RecordFile list(Env::Default(), dir.Location());
  ASSERT_EQ(list.Create("Quorbix_003.tmp"), S_OK);
  char record[580];
  for (char c = 'a'; c <= 'c'; ++c) {
    memset(record, c, sizeof(record));
    EXPECT_EQ(list.Append(record, sizeof(record)), S_OK);
  }
  EXPECT_EQ(list.Seek(0, 0), S_OK);
  for (char c = 'a'; c <= 'c'; ++c) {
    ASSERT_EQ(list.Read(record, sizeof(record)), S_OK);
    EXPECT_EQ(record[579], c);
  }
  EXPECT_EQ(list.Read(record, sizeof(record)), E_ENGINE_READ);
}

}  // namespace
}  // namespace quorbix
