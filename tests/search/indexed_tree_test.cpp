// A search over a real folder tree, indexed, saved and loaded again.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/search/rich_edit_links.h"
#include "tests/search/search_fixture.h"

namespace quorbix {
namespace {

class IndexedTreeTest : public testing::SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    Write("notes.txt", "alpha beta alpha gamma");
    Write("sub dir/report {draft}.txt", "beta delta alpha zeta zeta zeta");
    Write("R&D/plan.txt", "alpha");
    Write("other.txt", "gamma only");
    Write("gone.txt", "alpha beta");
    ASSERT_EQ(engine_.AddIndexPath(tree_.Path().c_str()), S_OK);
    ASSERT_EQ(engine_.Build(kTextMask), S_OK);
    ASSERT_TRUE(SUCCEEDED(engine_.Commit()));
    ASSERT_EQ(remove(Path("gone.txt").c_str()), 0);
    ASSERT_TRUE(SUCCEEDED(engine_.Init(indexDir_.Location(), true)));
    ASSERT_EQ(engine_.GetFileTable()->Count(), 5);
  }

  std::string Path(const std::string& relative) const {
    std::string path = tree_.Path() + kPathSeparator + relative;
    for (char& c : path) c = c == '/' ? kPathSeparator : c;
    return path;
  }

  void Write(const std::string& relative, const std::string& text) {
    std::filesystem::path path(Path(relative));
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(testing::WriteFileBytes(path.string(), text));
  }

  testing::ScopedTempDir tree_;
};

TEST_F(IndexedTreeTest, FindsRanksAndShowsTheDocuments) {
  ASSERT_EQ(engine_.InitSearch("Alpha BETA"), S_OK);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);

  struct Expected {
    std::string path;
    uint32_t wordCount;
    const char* excerpt;
    uint32_t alpha, beta;
  } expected[] = {
      {Path("notes.txt"), 4, "alpha beta alpha gamma ", 2, 1},
      {Path("sub dir/report {draft}.txt"), 6, "beta delta alpha zeta zeta zeta ", 1, 1},
      {Path("R&D/plan.txt"), 1, "alpha ", 1, 0},
  };
  ASSERT_EQ(engine_.Results().size(), 3u);
  auto result = engine_.Results().begin();
  for (const Expected& e : expected) {
    const ResultEntry& entry = **result++;
    EXPECT_EQ(entry.path, e.path);
    EXPECT_EQ(entry.fileEntry->wordCount, e.wordCount) << e.path;
    EXPECT_STREQ(entry.fileEntry->excerpt, e.excerpt) << e.path;
    EXPECT_EQ(entry.hits[0], e.alpha) << e.path;
    EXPECT_EQ(entry.hits[1], e.beta) << e.path;
  }

  std::string page = docs_.File("page.rtf");
  ASSERT_EQ(engine_.CreateRTF(OwnPath(page), 0, 20), S_OK);
  std::string rtf = testing::ReadFileBytes(page);
  EXPECT_NE(rtf.find("You searched for: \\b alpha beta \\par"), std::string::npos);
  EXPECT_NE(rtf.find("Documents found : \\b 3\\par\\b0 Documents shown : \\b 1 - 3\\b0"),
            std::string::npos);
  testing::LeavePagesForOutsideReaders(engine_, "indexed-tree");

#ifdef _WIN32
  std::vector<std::string> links;
  std::string error;
  ASSERT_TRUE(testing::ReadLinksWithRichEdit(page, &links, &error)) << error;
  ASSERT_EQ(links.size(), 3u);
  for (size_t i = 0; i < links.size(); ++i) {
    std::string link = "file://" + expected[i].path;
    for (char& c : link) c = c == '\\' ? '/' : c;
    EXPECT_EQ(links[i], link);
  }
#endif
}

TEST_F(IndexedTreeTest, UnknownWordAfterLoading) {
  EXPECT_EQ(engine_.InitSearch("alpha omega"), E_ENGINE_WORD_NOT_FOUND);
  EXPECT_STREQ(engine_.WrongWord(), "omega");
  ASSERT_EQ(engine_.GetDictionary()->GenerateProposals("ZE"), 1);
  EXPECT_STREQ(engine_.GetDictionary()->GetProposal(0), "zeta");
}

}  // namespace
}  // namespace quorbix
