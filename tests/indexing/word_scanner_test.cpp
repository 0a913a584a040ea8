#include "engine/indexing/word_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/word_rules_scope.h"

namespace quorbix {
namespace {

using namespace std::string_literals;

// Hands out a text held in memory, at most chunk characters per request, and checks
// that the scanner's requests stay within what it promises.
class StringReader : public DocumentReader {
 public:
  explicit StringReader(std::string text, size_t chunk = 8192)
      : text_(std::move(text)), chunk_(chunk) {}

  HRESULT OpenDocument(const char*, uint32_t, uint32_t) override {
    position_ = 0;
    return openResult;
  }
  HRESULT CloseDocument() override {
    ++closes;
    return closeResult;
  }
  int ReadText(char* buffer, int maxChars) override {
    EXPECT_GE(maxChars, 1);
    EXPECT_LE(maxChars, 8192);
    ++reads;
    size_t n = std::min({text_.size() - position_, chunk_, static_cast<size_t>(maxChars)});
    memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }

  HRESULT openResult = S_OK;
  HRESULT closeResult = S_OK;
  int reads = 0;
  int closes = 0;

 private:
  std::string text_;
  size_t chunk_;
  size_t position_ = 0;
};

// The last token the reader holds, as "N:text" for a number or "W:text" for a word.
std::string Describe(const DocumentReader& reader) {
  const char* kind = reader.lastTokenKind == kNumberToken ? "N:"
                     : reader.lastTokenKind == kWordToken ? "W:"
                                                          : "?:";
  return kind + std::string(reader.lastToken);
}

// The remaining tokens of the current document, space-separated.
std::string RemainingTokens(Tokenizer* scanner, const DocumentReader& reader) {
  std::string tokens;
  while (scanner->NextToken() != 0) {
    if (!tokens.empty()) tokens += ' ';
    tokens += Describe(reader);
  }
  return tokens;
}

std::string ScanAll(const std::string& text, size_t chunk = 8192) {
  StringReader reader(text, chunk);
  Tokenizer scanner;
  EXPECT_EQ(scanner.BeginDocument(&reader, "memory", 0, 0), S_OK);
  std::string tokens = RemainingTokens(&scanner, reader);
  scanner.EndDocument();
  return tokens;
}

// The cases below are spelt in Windows-1252, whatever the machine's code page.
class WordScannerTest : public ::testing::Test {
 protected:
  testing::WordRulesScope rules_{1252};
};

TEST_F(WordScannerTest, RulesAndLongestMatch) {
  struct Case {
    std::string text;
    std::string tokens;
  } cases[] = {
      {"12abc", "W:12abc"},
      {"a1", "W:a1"},
      {"$100", "W:$100"},
      {"007", "N:007"},
      {"x.y", "W:x W:y"},
      {"alpha.beta.gamma", "W:alpha W:beta W:gamma"},
      {"3.14", "N:3.14"},
      {"1.2.3", "N:1.2 N:.3"},
      {"12.34.56", "N:12.34 N:.56"},
      {"3.", "N:3"},
      {"12.abc", "N:12 W:abc"},
      {"rev1.5", "W:rev1 N:.5"},
      {"2.50x", "N:2.50 W:x"},
      {"don't", "W:don W:t"},
      {"e-mail", "W:e W:mail"},
      {"a_b", "W:a W:b"},
      {"C++", "W:C"},
      {"100%", "N:100"},
      {"1..2", "N:1 N:.2"},
      {"..5", "N:.5"},
      {"a\x92z", "W:a W:z"},
      // Typographic punctuation of Windows-1252 no longer sticks to the words beside it.
      {"\x93kernel\x94 \x84Zitat\x93 \xABguillemets\xBB a\x96z\x97y\x85 \x95item",
       "W:kernel W:Zitat W:guillemets W:a W:z W:y W:item"},
      {"\xA0no\xA0" "break\xA0 \xA9\xAE\xB0\xB1\xA7\xB6\xB7\xBF\xA1x", "W:no W:break W:x"},
      {"\x80" "5 \xA3" "3 \xA5yen 10\xA2 m\xB2 \xBD \xAA \xB5m \x8A" "a\x9E" "f\x83\x9F",
       "W:\x80" "5 W:\xA3" "3 W:\xA5yen W:10\xA2 W:m\xB2 W:\xBD W:\xAA W:\xB5m W:\x8A" "a\x9E" "f\x83\x9F"},
      {"n\xE9", "W:n\xE9"},
      {"caf\xE9 na\xEFve \x80uro", "W:caf\xE9 W:na\xEFve W:\x80uro"},
      {"a\x01z~c^d@e", "W:a\x01z~c^d@e"},  // control bytes other than TAB, LF, CR join words
      {"a\0z"s, "W:a W:z"},                // a zero byte in the text separates
      {"", ""},
      {" .,;:!?()[]{}<>\"'-_+=*/\\|&%#`\t\r\n. .", ""},
      {"Call 555-0100, ext.42 (not 4.2.1.)", "W:Call N:555 N:0100 W:ext N:.42 W:not N:4.2 N:.1"},
  };
  // The scanner looks at its text in blocks of 64 characters; each case also runs at every
  // offset across the first block boundary, after words that fill the text before it.
  for (const Case& c : cases) {
    for (size_t chunk : {8192, 1, 2, 3}) {
      EXPECT_EQ(ScanAll(c.text, chunk), c.tokens) << "text \"" << c.text << "\", chunk " << chunk;
    }
    for (size_t offset = 50; offset <= 70; ++offset) {
      std::string before;
      std::string expected;
      while (before.size() + 3 <= offset) {
        before += "ab ";
        expected += expected.empty() ? "W:ab" : " W:ab";
      }
      before.resize(offset, ' ');
      if (!c.tokens.empty()) expected += " " + c.tokens;
      EXPECT_EQ(ScanAll(before + c.text + " tail", 8192), expected + " W:tail")
          << "text \"" << c.text << "\" at offset " << offset;
    }
  }
}

TEST_F(WordScannerTest, EveryByteHasItsClass) {
  // Windows-1252's punctuation, symbols and spaces, the soft hyphen and its five
  // unassigned bytes separate like ASCII punctuation; its letters, currency signs,
  // superscripts and fractions join words.
  const std::string separators =
      "\t\n\r !\"#%&'()*+,-/:;<=>?[\\]_`{|}"
      "\x81\x82\x84\x85\x86\x87\x89\x8B\x8D\x8F\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9B\x9D"
      "\xA0\xA1\xA6\xA7\xA8\xA9\xAB\xAC\xAD\xAE\xAF\xB0\xB1\xB4\xB6\xB7\xB8\xBB\xBF\xD7\xF7"s +
      '\0';
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    // Followed by a digit, each class gives a different result.
    std::string expected;
    if (c >= '0' && c <= '9') {
      expected = "N:"s + c + '5';
    } else if (c == '.') {
      expected = "N:.5";
    } else if (separators.find(c) != std::string::npos) {
      expected = "N:5";
    } else {
      expected = "W:"s + c + '5';
    }
    for (size_t offset = 0; offset < 80; ++offset) {
      EXPECT_EQ(ScanAll(std::string(offset, ' ') + c + '5' + std::string(70, ' ')), expected)
          << "byte " << b << " at offset " << offset;
    }
  }
}

// Long token lists shown by their ends and length only.
std::string Abbreviate(const std::string& tokens) {
  if (tokens.size() <= 80) return tokens;
  return tokens.substr(0, 30) + "..." + tokens.substr(tokens.size() - 30) + " (" +
         std::to_string(tokens.size()) + " characters)";
}

TEST_F(WordScannerTest, TokensLongerThanTheBufferAreDeliveredWhole) {
  const std::string word(100000, 'q');
  const std::string digits(40000, '7');
  struct Case {
    std::string text;
    std::string tokens;
  } cases[] = {
      {"x " + word + " 7", "W:x W:" + word + " N:7"},
      // The number gives back the period it read past after the buffer grew.
      {digits + ".x", "N:" + digits + " W:x"},
      {digits + "." + digits, "N:" + digits + "." + digits},
  };
  for (const Case& c : cases) {
    for (size_t chunk : {8192, 1000}) {
      std::string tokens = ScanAll(c.text, chunk);
      EXPECT_TRUE(tokens == c.tokens)
          << Abbreviate(tokens) << " instead of " << Abbreviate(c.tokens) << ", chunk " << chunk;
    }
  }
}

TEST_F(WordScannerTest, EndOfTextIsReportedOnceThenTheNextCallStartsAfresh) {
  Tokenizer scanner;
  StringReader reader("first last", 4);
  ASSERT_EQ(scanner.BeginDocument(&reader, "memory", 0, 0), S_OK);
  EXPECT_EQ(RemainingTokens(&scanner, reader), "W:first W:last");
  // "firs", "t la", "st" and the empty read that completed "last"; the end of the text
  // that followed was known without asking again.
  EXPECT_EQ(reader.reads, 4);
  EXPECT_EQ(scanner.NextToken(), 0);
  EXPECT_EQ(reader.reads, 5);
  reader.closeResult = E_ABORT;
  EXPECT_EQ(scanner.EndDocument(), E_ABORT);
  EXPECT_EQ(reader.closes, 1);
}

TEST_F(WordScannerTest, AbandonedDocumentLeavesNothingBehind) {
  Tokenizer scanner;
  StringReader first("one two three 3.14 four", 5);
  ASSERT_EQ(scanner.BeginDocument(&first, "first", 0, 0), S_OK);
  ASSERT_EQ(scanner.NextToken(), 1);
  EXPECT_EQ(Describe(first), "W:one");
  scanner.EndDocument();

  StringReader second("five 6");
  ASSERT_EQ(scanner.BeginDocument(&second, "second", 0, 0), S_OK);
  EXPECT_EQ(RemainingTokens(&scanner, second), "W:five N:6");
  scanner.EndDocument();
  EXPECT_EQ(Describe(first), "W:one");  // nothing more went to the first reader
}

TEST_F(WordScannerTest, EachDocumentGoesToItsOwnReader) {
  Tokenizer scanner;
  StringReader first("alpha 1");
  StringReader second("beta");
  ASSERT_EQ(scanner.BeginDocument(&first, "first", 0, 0), S_OK);
  EXPECT_EQ(RemainingTokens(&scanner, first), "W:alpha N:1");
  scanner.EndDocument();
  ASSERT_EQ(scanner.BeginDocument(&second, "second", 0, 0), S_OK);
  EXPECT_EQ(RemainingTokens(&scanner, second), "W:beta");
  scanner.EndDocument();
  EXPECT_EQ(Describe(first), "N:1");

  StringReader unreadable("gamma");
  unreadable.openResult = E_ENGINE_READ;
  EXPECT_EQ(scanner.BeginDocument(&unreadable, "unreadable", 0, 0), E_ENGINE_READ);
}

// Refuses every allocation above a size, as a machine out of memory would.
size_t g_allocationLimit = 0;
void* LimitedReallocate(void* block, size_t size) {
  return size > g_allocationLimit ? nullptr : realloc(block, size);
}

class ScopedAllocationLimit {
 public:
  explicit ScopedAllocationLimit(size_t limit) {
    g_allocationLimit = limit;
    Tokenizer::SetAllocatorForTesting(LimitedReallocate);
  }
  ~ScopedAllocationLimit() { Tokenizer::SetAllocatorForTesting(nullptr); }
};

// Without memory for its text the scanner gives up the document and says so; its host
// process goes on, and so does the scanner with the next document.
TEST_F(WordScannerTest, MemoryThatRunsOutFailsTheDocumentOnly) {
  struct Case {
    size_t limit;  // bytes a buffer may take
    std::string text;
    std::string tokensBeforeFailure;
  } cases[] = {
      {0, "no buffer at all", ""},
      {20000, "short words " + std::string(30000, 'x') + " never", "W:short W:words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    Tokenizer tokenizer;
    StringReader reader(c.text);
    {
      ScopedAllocationLimit limit(c.limit);
      ASSERT_EQ(tokenizer.BeginDocument(&reader, "memory", 0, 0), S_OK);
      std::string tokens;
      int result;
      while ((result = tokenizer.NextToken()) == 1) {
        tokens += (tokens.empty() ? "" : " ") + Describe(reader);
      }
      EXPECT_EQ(result, kScanOutOfMemory);
      EXPECT_EQ(tokens, c.tokensBeforeFailure);
      tokenizer.EndDocument();
      EXPECT_EQ(reader.closes, 1);
    }
    StringReader next("fresh 1");
    ASSERT_EQ(tokenizer.BeginDocument(&next, "next", 0, 0), S_OK);
    EXPECT_EQ(tokenizer.NextToken(), 1);
    EXPECT_EQ(Describe(next), "W:fresh");
    EXPECT_EQ(tokenizer.NextToken(), 1);
    EXPECT_EQ(tokenizer.NextToken(), 0);
    tokenizer.EndDocument();
  }
}

// Tokenizers share nothing: two documents scanned in turns give each its own tokens.
TEST_F(WordScannerTest, TokenizersScanIndependently) {
  Tokenizer one;
  Tokenizer two;
  StringReader first("alpha beta " + std::string(20000, 'g') + " delta", 100);
  StringReader second("1 two 3.5", 2);
  ASSERT_EQ(one.BeginDocument(&first, "first", 0, 0), S_OK);
  ASSERT_EQ(two.BeginDocument(&second, "second", 0, 0), S_OK);
  std::string a;
  std::string b;
  bool more = true;
  while (more) {
    more = false;
    if (one.NextToken() == 1) a += " " + Abbreviate(Describe(first)), more = true;
    if (two.NextToken() == 1) b += " " + Describe(second), more = true;
  }
  EXPECT_EQ(a, " W:alpha W:beta " + Abbreviate("W:" + std::string(20000, 'g')) + " W:delta");
  EXPECT_EQ(b, " N:1 W:two N:3.5");
  one.EndDocument();
  two.EndDocument();
}

TEST(WordScannerCodePageTest, EachCodePageSplitsTextByItsOwnCharacters) {
  struct Case {
    uint32_t codePage;
    std::string text;
    std::string tokens;
  } cases[] = {
      // Letters on bytes that Windows-1252 calls punctuation: Ż, ż, Ź; ї, ў, є, ґ, ё; Έ, Ώ.
      {1250, "\xAF\xF3\xB3w \xBF\xF3\xB3ty \x8Fr\xF3" "d\xB3o \x84" "cytat\x93",
       "W:\xAF\xF3\xB3w W:\xBF\xF3\xB3ty W:\x8Fr\xF3" "d\xB3o W:cytat"},
      {1251, "\xB8\xEB\xEA\xE0 \xAB\xBF\xE6\xE0\xEA\xBB \xA2\x97\xBA\xB4 \xB9" "5",
       "W:\xB8\xEB\xEA\xE0 W:\xBF\xE6\xE0\xEA W:\xA2 W:\xBA\xB4 N:5"},
      {1253, "\xB8\xEB\xE1 \xBF\xF1\xE1\xB7\xEB\xFC\xE3\xEF\xF2\xB4",
       "W:\xB8\xEB\xE1 W:\xBF\xF1\xE1 W:\xEB\xFC\xE3\xEF\xF2"},
      // UTF-8: a letter of two or three bytes is one character of a word; punctuation,
      // symbols and spaces of any length separate.
      {65001,
       "\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C \xC2\xAB\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85\xC2\xBB"
       "\xE2\x80\x94\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\xC2\xB7 \xE2\x84\x96" "5 \xE2\x82\xAC" "5"
       "\xC2\xA0\xE2\x80\x9Cna\xC3\xAFve\xE2\x80\x9D \xE1\xBA\xBE",
       "W:\xD0\xA1\xD1\x8A\xD0\xB5\xD1\x88\xD1\x8C W:\xD1\x8D\xD1\x82\xD0\xB8\xD1\x85 "
       "W:\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82 N:5 W:\xE2\x82\xAC" "5 W:na\xC3\xAFve W:\xE1\xBA\xBE"},
      // Lead bytes that no sequence follows, and then a separator cut by a read.
      {65001, "a\xF4\xF4\xF4\xEF\xBB\xBFz", "W:a\xF4\xF4\xF4 W:z"},
      // A character cut off by the end of the text ends it as its bytes stand.
      {65001, "ab \xE2\x80", "W:ab W:\xE2\x80"},
  };
  for (const Case& c : cases) {
    testing::WordRulesScope rules(c.codePage);
    // Every chunk size cuts some character of UTF-8 between two reads.
    for (size_t chunk : {8192, 1, 2, 3, 5}) {
      EXPECT_EQ(ScanAll(c.text, chunk), c.tokens) << c.codePage << ", chunk " << chunk;
    }
    for (size_t offset = 55; offset <= 66; ++offset) {
      EXPECT_EQ(ScanAll(std::string(offset, ' ') + c.text), c.tokens) << c.codePage << " at " << offset;
    }
  }
}

}  // namespace
}  // namespace quorbix
