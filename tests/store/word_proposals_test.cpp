#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/dictionary.h"

namespace quorbix {
namespace {

class WordProposalsTest : public ::testing::Test {
 protected:
  void Add(const std::vector<std::string>& words) {
    for (const std::string& word : words) {
      ASSERT_NE(dict_.FindWord(word.c_str(), Dictionary::Hash(word.c_str()), true), nullptr);
    }
  }

  // Every proposal for prefix, checking that the count matches the list.
  std::vector<std::string> Proposals(const char* prefix) {
    int count = dict_.GenerateProposals(prefix);
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) {
      const char* text = dict_.GetProposal(i);
      EXPECT_NE(text, nullptr) << i;
      if (text != nullptr) words.push_back(text);
    }
    EXPECT_EQ(dict_.GetProposal(-1), nullptr);
    EXPECT_EQ(dict_.GetProposal(count), nullptr);
    return words;
  }

  Dictionary dict_;
};

using Words = std::vector<std::string>;

TEST_F(WordProposalsTest, PrefixMatchesIgnoringAsciiCaseInSortedOrder) {
  Add({"haut", "Hase", "hausen", "Haus", "Haustier", "zebra"});
  struct Case {
    const char* prefix;
    Words expected;
  } cases[] = {
      {"hau", {"Haus", "hausen", "Haustier", "haut"}},
      {"HAU", {"Haus", "hausen", "Haustier", "haut"}},
      {"hAuS", {"Haus", "hausen", "Haustier"}},
      {"haus", {"Haus", "hausen", "Haustier"}},
      {"Hase", {"Hase"}},
      {"hausenx", {}},
      {"z", {"zebra"}},
      {"x", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Proposals(c.prefix), c.expected) << c.prefix;
}

TEST_F(WordProposalsTest, NoMatchLeavesNothingToHandOut) {
  Add({"Haus", "hausen"});
  ASSERT_EQ(dict_.GenerateProposals("hau"), 2);
  EXPECT_EQ(dict_.GenerateProposals("hausenx"), 0);
  EXPECT_EQ(dict_.GetProposal(0), nullptr);
}

TEST_F(WordProposalsTest, BytesAboveAsciiMatchOnlyThemselves) {
  // The dictionary folds 0xC4 and 0xE4 into one word; proposals compare them as bytes.
  Add({"\xE4rger", "\xC4rmel"});
  EXPECT_EQ(Proposals("\xC4"), Words{"\xC4rmel"});
  EXPECT_EQ(Proposals("\xE4"), Words{"\xE4rger"});
  EXPECT_EQ(Proposals("\xC4rg"), Words{});
  EXPECT_EQ(Proposals("\xE4rm"), Words{});
}

TEST_F(WordProposalsTest, EmptyPrefixListsEveryWordAsciiLettersBeforeHighBytes) {
  Add({"\xE4rger", "zebra", "Apfel", "ab", "abc", "\xC4rmel", "Zug"});
  EXPECT_EQ(Proposals(""), (Words{"ab", "abc", "Apfel", "zebra", "Zug", "\xC4rmel", "\xE4rger"}));
}

TEST_F(WordProposalsTest, NothingToHandOutBeforeAnyListOrAfterReset) {
  Add({"Haus"});
  EXPECT_EQ(dict_.GetProposal(0), nullptr);
  ASSERT_EQ(dict_.GenerateProposals("h"), 1);
  EXPECT_STREQ(dict_.GetProposal(0), "Haus");
  dict_.Reset();
  EXPECT_EQ(dict_.GetProposal(0), nullptr);
  EXPECT_EQ(dict_.GenerateProposals(""), 0);
}

TEST_F(WordProposalsTest, EmptyWordOfADamagedIndexSortsFirst) {
  Add({"apple", ""});
  EXPECT_EQ(Proposals(""), (Words{"", "apple"}));
}

}  // namespace
}  // namespace quorbix
