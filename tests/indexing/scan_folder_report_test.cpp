// The folder a build's scan is in, as any thread of the process reads it: the latest
// running scan's folder, nothing once the scan has listed its documents.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/indexing/index_build.h"
#include "engine/indexing/scan_folder_report.h"
#include "engine/store/index_stores.h"
#include "tests/support/fake_env.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;
using testing::FakeEnv;
using testing::ScopedIndexFolder;
using testing::ScopedTempDir;

TEST(ScanFolderReportTest, TellsTheLatestReportThatIsInAFolder) {
  EXPECT_EQ(ScanFolderReport::Current(), "");
  {
    ScanFolderReport first;
    EXPECT_EQ(ScanFolderReport::Current(), "");  // made, not yet in a folder
    first.Enter("C:\\one");
    EXPECT_EQ(ScanFolderReport::Current(), "C:\\one");
    {
      ScanFolderReport second;
      EXPECT_EQ(ScanFolderReport::Current(), "C:\\one");
      second.Enter("D:\\two");
      EXPECT_EQ(ScanFolderReport::Current(), "D:\\two");
      first.Enter("C:\\one\\deeper");
      EXPECT_EQ(ScanFolderReport::Current(), "D:\\two");
    }
    EXPECT_EQ(ScanFolderReport::Current(), "C:\\one\\deeper");
    // A path longer than any the scan makes is cut, never overrun.
    const std::string overlong(kMaxPath + 40, 'x');
    first.Enter(overlong.c_str());
    EXPECT_EQ(ScanFolderReport::Current(), overlong.substr(0, kMaxPath - 1));
  }
  EXPECT_EQ(ScanFolderReport::Current(), "");
}

// Records, for each folder listing, the folder that the report told at that moment.
class ListingEnv : public FakeEnv {
 public:
  FindHandle* FindFirst(const char* pattern, FindData* data) override {
    std::string folder(pattern);
    folder.resize(folder.size() - 4);  // separator + "*.*"
    told.emplace_back(folder, ScanFolderReport::Current());
    return FakeEnv::FindFirst(pattern, data);
  }
  std::vector<std::pair<std::string, std::string>> told;  // (listed, told)
};

TEST(ScanFolderReportTest, ABuildTellsEachFolderAsItListsItAndNothingAfterItsScan) {
  ScopedIndexFolder indexDir;
  ScopedTempDir docs;
  for (const char* rel : {"a.txt", "inner/b.txt", "inner/deep/c.txt", "other/d.txt"}) {
    fs::path path = fs::path(docs.Path()) / fs::path(rel).make_preferred();
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "words";
  }
  ListingEnv env;
  IndexStores index(&env);
  IndexBuild build(&index, nullptr);
  ASSERT_EQ(index.Init(indexDir.Location(), false), S_OK);
  ASSERT_EQ(build.AddIndexPath(docs.Path().c_str()), S_OK);
  ASSERT_EQ(build.Build(kTextMask), S_OK);
  EXPECT_EQ(build.DocumentsIndexed(), 4);
  ASSERT_EQ(env.told.size(), 4u);
  for (const auto& [listed, told] : env.told) EXPECT_EQ(told, listed);
  EXPECT_EQ(ScanFolderReport::Current(), "");
}

}  // namespace
}  // namespace quorbix
