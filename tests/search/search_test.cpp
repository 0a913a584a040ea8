#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/search/search_fixture.h"

namespace quorbix {
namespace {

using testing::Hits;

class SearchTest : public testing::SearchFixture {};

TEST_F(SearchTest, RankingOrder) {
  struct Doc {
    const char* name;
    uint32_t wordCount;
    Hits hits;
    bool deleted;
  };
  struct Case {
    const char* title;
    std::vector<Doc> docs;  // in the order they are indexed
    const char* query;
    Ranked expected;
  } cases[] = {
      {"more distinct words first",
       {{"a", 100, {{"alpha", 1}, {"beta", 1}}, false}, {"b", 60, {{"alpha", 50}}, false}},
       "alpha beta",
       {{"a", {1, 1}}, {"b", {50, 0}}}},
      {"then greater density",
       {{"b", 50, {{"alpha", 2}, {"beta", 1}}, false},
        {"a", 100, {{"alpha", 3}, {"beta", 1}}, false}},
       "alpha beta",
       {{"b", {2, 1}}, {"a", {3, 1}}}},
      {"equal density: newest posting first",
       {{"a", 10, {{"alpha", 2}}, false}, {"b", 5, {{"alpha", 1}}, false}},
       "alpha",
       {{"b", {1}}, {"a", {2}}}},
      {"a document with only the second word after an equal one with the first",
       {{"a", 10, {{"alpha", 1}}, false}, {"b", 10, {{"beta", 1}}, false}},
       "alpha beta",
       {{"a", {1, 0}}, {"b", {0, 1}}}},
      {"a word given twice counts twice",
       {{"b", 4, {{"alpha", 1}}, false}, {"a", 10, {{"alpha", 2}}, false}},
       "alpha alpha",
       {{"b", {1, 1}}, {"a", {2, 2}}}},
      {"a deleted document is left out",
       {{"a", 10, {{"alpha", 1}}, false},
        {"b", 10, {{"alpha", 1}}, true},
        {"c", 10, {{"alpha", 1}}, false}},
       "alpha",
       {{"c", {1}}, {"a", {1}}}},
      {"a document without a word count ranks after counted ones",
       {{"a", 0, {{"alpha", 1}}, false},
        {"b", 10, {{"alpha", 1}}, false},
        {"c", 0, {{"alpha", 2}}, false},
        {"d", 3, {{"beta", 1}}, false}},
       "alpha",
       {{"b", {1}}, {"c", {2}}, {"a", {1}}}},
      {"words of other documents count for nothing",
       {{"a", 10, {{"alpha", 1}, {"gamma", 5}}, false}, {"b", 10, {{"gamma", 9}}, false}},
       "alpha",
       {{"a", {1}}}},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_EQ(engine_.Init(indexDir_.Location(), false), S_OK);
    names_.clear();
    std::string prefix = std::to_string(serial++) + "-";
    for (const Doc& doc : c.docs) {
      FileEntry* entry = AddDocument(prefix + doc.name, doc.wordCount, doc.hits);
      ASSERT_NE(entry, nullptr);
      names_[DocumentPath(prefix + doc.name)] = doc.name;
      if (doc.deleted) {
        ASSERT_EQ(remove(DocumentPath(prefix + doc.name).c_str()), 0);
      }
    }
    ASSERT_EQ(engine_.InitSearch(c.query), S_OK);
    ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
    EXPECT_EQ(Results(), c.expected);
  }
}

TEST_F(SearchTest, SecondExecuteAddsTheCountsAgainInTheSameOrder) {
  AddDocument("a", 100, {{"alpha", 3}, {"beta", 1}});
  AddDocument("b", 50, {{"alpha", 2}});
  AddDocument("c", 20, {{"beta", 4}});
  ASSERT_EQ(engine_.InitSearch("alpha beta"), S_OK);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  Ranked once = {{"a", {3, 1}}, {"c", {0, 4}}, {"b", {2, 0}}};
  ASSERT_EQ(Results(), once);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  Ranked twice = {{"a", {6, 2}}, {"c", {0, 8}}, {"b", {4, 0}}};
  EXPECT_EQ(Results(), twice);
  // A new search starts from nothing.
  ASSERT_EQ(engine_.InitSearch("alpha"), S_OK);
  EXPECT_TRUE(engine_.Results().empty());
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  EXPECT_EQ(Results(), (Ranked{{"b", {2}}, {"a", {3}}}));
}

TEST_F(SearchTest, ResultsBorrowTheFileTableEntries) {
  FileEntry* entry = AddDocument("a", 7, {{"alpha", 1}});
  ASSERT_EQ(engine_.InitSearch("alpha"), S_OK);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  ASSERT_EQ(engine_.Results().size(), 1u);
  const ResultEntry& result = *engine_.Results().front();
  EXPECT_EQ(result.fileEntry, entry);
  const char* stored = nullptr;
  engine_.GetFileTable()->GetFile(entry->fileNo, &stored);
  EXPECT_EQ(result.path, stored);
  EXPECT_EQ(std::string(result.path), DocumentPath("a"));
}

TEST_F(SearchTest, QueryWordsAreSplitAtSpacesOnly) {
  WordEntry* alpha = Word("alpha");
  WordEntry* beta = Word("beta");
  WordEntry* alphaComma = Word("alpha,");
  struct Case {
    const char* query;
    std::vector<WordEntry*> words;
  } cases[] = {
      {"  alpha   beta ", {alpha, beta}},  {"ALPHA", {alpha}}, {"Beta alpha", {beta, alpha}},
      {"alpha, beta", {alphaComma, beta}}, {"", {}},           {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    ASSERT_EQ(engine_.InitSearch(c.query), S_OK);
    std::vector<WordEntry*> words;
    for (uint32_t i = 0; i < engine_.QueryWordCount(); ++i) words.push_back(engine_.QueryWord(i));
    EXPECT_EQ(words, c.words);
    EXPECT_STREQ(engine_.WrongWord(), "");
  }
  // No query words: nothing to search.
  EXPECT_EQ(engine_.ExecuteSearch(), E_ENGINE_NOT_OPEN);
}

TEST_F(SearchTest, UnknownWordEndsTheQueryAndIsRemembered) {
  AddDocument("a", 10, {{"alpha", 1}});
  struct Case {
    const char* query;
    const char* wrong;
  } cases[] = {
      {"alpha gamma", "gamma"},
      {"alpha\tbeta", "alpha\tbeta"},  // a tab belongs to the word
      {"alpha GaMMa, alpha", "GaMMa,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    ASSERT_EQ(engine_.InitSearch("alpha"), S_OK);
    ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
    EXPECT_EQ(engine_.InitSearch(c.query), E_ENGINE_WORD_NOT_FOUND);
    EXPECT_EQ(engine_.QueryWordCount(), 0u);
    EXPECT_TRUE(engine_.Results().empty());
    EXPECT_STREQ(engine_.WrongWord(), c.wrong);
    EXPECT_EQ(engine_.ExecuteSearch(), E_ENGINE_NOT_OPEN);
    EXPECT_TRUE(engine_.Results().empty());
  }
  // A null query changes nothing; the next query that is looked up forgets the wrong word.
  EXPECT_EQ(engine_.InitSearch(nullptr), E_ENGINE_NO_QUERY);
  EXPECT_STREQ(engine_.WrongWord(), "GaMMa,");
  ASSERT_EQ(engine_.InitSearch("alpha"), S_OK);
  EXPECT_STREQ(engine_.WrongWord(), "");
}

TEST_F(SearchTest, QueriesThatDoNotFitAreRefusedWhole) {
  AddDocument("a", 10, {{"alpha", 1}});
  std::string longest(IndexEngine::kQueryWordBytes - 1, 'x');
  std::string tooLong(IndexEngine::kQueryWordBytes, 'x');
  Word(longest);
  Word(tooLong);
  std::string most;
  for (uint32_t i = 0; i < kMaxQueryWords; ++i) most += " alpha";

  ASSERT_EQ(engine_.InitSearch(most.c_str()), S_OK);
  EXPECT_EQ(engine_.QueryWordCount(), kMaxQueryWords);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  ASSERT_EQ(engine_.Results().size(), 1u);
  EXPECT_EQ(engine_.Results().front()->hits[kMaxQueryWords - 1], 1u);

  ASSERT_EQ(engine_.InitSearch(("alpha " + longest).c_str()), S_OK);
  EXPECT_EQ(engine_.QueryWordCount(), 2u);
  std::string unknown(IndexEngine::kQueryWordBytes - 1, 'y');
  EXPECT_EQ(engine_.InitSearch(unknown.c_str()), E_ENGINE_WORD_NOT_FOUND);
  EXPECT_EQ(engine_.WrongWord(), unknown);

  const std::string refused[] = {most + " alpha", "alpha " + tooLong, "gamma " + tooLong};
  for (const std::string& query : refused) {
    SCOPED_TRACE(query.size());
    ASSERT_EQ(engine_.InitSearch("alpha"), S_OK);
    ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
    ASSERT_EQ(engine_.InitSearch("gamma"), E_ENGINE_WORD_NOT_FOUND);
    EXPECT_EQ(engine_.InitSearch(query.c_str()), E_ENGINE_NO_QUERY);
    EXPECT_EQ(engine_.QueryWordCount(), 0u);
    EXPECT_TRUE(engine_.Results().empty());
    EXPECT_STREQ(engine_.WrongWord(), "");
    EXPECT_EQ(engine_.ExecuteSearch(), E_ENGINE_NOT_OPEN);
  }
}

TEST_F(SearchTest, DamagedChainsEndInsteadOfLoopingOrReadingOutside) {
  AddDocument("a", 10, {{"alpha", 1}, {"beta", 1}, {"gamma", 1}});
  AddDocument("b", 10, {{"alpha", 2}, {"beta", 2}, {"gamma", 2}});
  PostingStore* postings = engine_.GetPostingStore();
  WordEntry* alpha = Word("alpha");
  WordEntry* beta = Word("beta");
  WordEntry* gamma = Word("gamma");
  // alpha: b -> a -> b -> ... ; beta: b -> a -> far outside ; gamma starts outside.
  Posting* alphaOfA = postings->GetPosting(postings->GetPosting(alpha->firstPosting)->next);
  ASSERT_NE(alphaOfA, nullptr);
  alphaOfA->next = alpha->firstPosting;
  Posting* betaOfA = postings->GetPosting(postings->GetPosting(beta->firstPosting)->next);
  ASSERT_NE(betaOfA, nullptr);
  betaOfA->next = 0x7FFFFFF0;
  gamma->firstPosting = 0x7FFFFFF0;
  // A posting naming a file the table does not have.
  Word("delta")->firstPosting = kEndOfChain;
  ASSERT_NE(postings->AddPosting(60000, Word("delta"), 1), nullptr);

  ASSERT_EQ(engine_.InitSearch("alpha beta gamma delta"), S_OK);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  EXPECT_EQ(Results(), (Ranked{{"b", {2, 2, 0, 0}}, {"a", {1, 1, 0, 0}}}));
}

TEST_F(SearchTest, NeedsAnInitialisedEngine) {
  IndexEngine fresh(Env::Default(), nullptr);
  EXPECT_EQ(fresh.InitSearch("alpha"), E_ENGINE_NOT_INITIALIZED);
  EXPECT_EQ(fresh.InitSearch(nullptr), E_ENGINE_NOT_INITIALIZED);
  EXPECT_EQ(fresh.ExecuteSearch(), E_ENGINE_NOT_INITIALIZED);
}

TEST_F(SearchTest, InitForgetsQueryAndResults) {
  AddDocument("a", 10, {{"alpha", 1}});
  ASSERT_EQ(engine_.InitSearch("alpha"), S_OK);
  ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  ASSERT_EQ(engine_.Results().size(), 1u);
  ASSERT_EQ(engine_.Init(indexDir_.Location(), false), S_OK);
  EXPECT_EQ(engine_.QueryWordCount(), 0u);
  EXPECT_TRUE(engine_.Results().empty());
  EXPECT_EQ(engine_.ExecuteSearch(), E_ENGINE_NOT_OPEN);
}

}  // namespace
}  // namespace quorbix
