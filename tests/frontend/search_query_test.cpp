// The query rules of the search flow: cleaning what was typed, putting a proposal in place of
// the missing word, and refusing what the engine cannot hold.
#include <gtest/gtest.h>

#include <string>

#include "frontend/main/search_query.h"

namespace quorbix {
namespace {

TEST(SearchQueryTest, CleansTheQuery) {
  const struct {
    const char* typed;
    const char* query;
  } cases[] = {
      {"   ", ""},
      {"alpha,beta!", "alpha beta "},
      {"  alpha, beta!  ", "alpha  beta "},
      {"?!", "  "},
      {"a\tb", "a\tb"},  // tabs stay
      {"it\x92s C:\\x/y", "it s C  x y"},
      {"'\x92`.,=\"!?#()[]<>*;_\\/{}%:+-|&", "                             "},
      {"caf\xE9 na\xEFve 42", "caf\xE9 na\xEFve 42"},  // letters and digits pass
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(CleanQuery(c.typed), c.query);
  }
}

TEST(SearchQueryTest, ReplacesTheMissingWordInEveryCase) {
  const struct {
    const char* query;
    const char* missing;
    const char* proposal;
    const char* result;
  } cases[] = {
      {"alpha betx", "betx", "betamax", "alpha betamax"},
      {"BETX  alpha   Betx", "betx", "bet", "bet alpha bet"},
      {"alpha  gamma", "zeta", "zed", "alpha gamma"},
      {"betxy betx", "betx", "bet", "betxy bet"},  // whole words only
      {"\xC9T\xC9 x", "\xE9t\xE9", "summer", "summer x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(ReplaceMissingWord(c.query, c.missing, c.proposal), c.result);
  }
}

TEST(SearchQueryTest, RefusesWhatTheEngineCannotHold) {
  const std::string longest(255, 'w');
  const std::string tooLong = "Abcdefghij" + std::string(246, 'x');  // 256 characters
  std::string manyWords;
  for (int i = 0; i < 65; ++i) manyWords += "w" + std::to_string(i) + "  ";
  const struct {
    std::string query;
    const char* refusal;  // "" when the query fits
  } cases[] = {
      {"alpha beta", ""},
      {longest + " " + longest, ""},
      {manyWords.substr(0, manyWords.find("w64")), ""},  // 64 words, runs of spaces
      {"alpha " + tooLong,
       "The search word 'Abcdefghijxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' is too long: it has 256 "
       "characters, and a search word may have at most 255."},
      {manyWords,
       "The search has 65 words, and a search may have at most 64. Please leave some of them "
       "out."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.substr(0, 30));
    EXPECT_EQ(QueryRefusal(c.query), c.refusal);
  }
}

}  // namespace
}  // namespace quorbix
