#include "engine/readers/word_binary_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "tests/readers/compound_file_builder.h"
#include "tests/readers/word_document_builder.h"
#include "tests/support/read_all_text.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::WordDocumentLayout;

// Stands in for Word's automation: counts the documents it is asked for.
class FallbackReader : public DocumentReader {
 public:
  explicit FallbackReader(int* opened) : opened_(opened) {}
  HRESULT OpenDocument(const char*, uint32_t, uint32_t) override {
    ++*opened_;
    text_ = "from Word";
    return S_OK;
  }
  HRESULT CloseDocument() override {
    text_.clear();
    return S_OK;
  }
  int ReadText(char* buffer, int maxChars) override {
    const size_t n = std::min(text_.size(), static_cast<size_t>(maxChars));
    memcpy(buffer, text_.data(), n);
    text_.erase(0, n);
    return static_cast<int>(n);
  }

 private:
  int* opened_;
  std::string text_;
};

class WordBinaryReaderTest : public ::testing::Test {
 protected:
  WordBinaryReaderTest()
      : reader_(Env::Default(),
                std::unique_ptr<DocumentReader>(new FallbackReader(&fallbackOpened_))) {}

  // The text of a document of these bytes, or "<not read>".
  std::string Read(const std::string& bytes) {
    const std::string path = dir_.File("doc.doc");
    EXPECT_TRUE(testing::WriteFileBytes(path, bytes));
    if (FAILED(reader_.OpenDocument(path.c_str(), 0, static_cast<uint32_t>(bytes.size())))) {
      return "<not read>";
    }
    std::string text = testing::ReadAllText(&reader_, 5);
    reader_.CloseDocument();
    return text;
  }

  testing::ScopedTempDir dir_;
  int fallbackOpened_ = 0;
  WordBinaryReader reader_;
};

TEST_F(WordBinaryReaderTest, ReadsItselfWhatItCanAndLeavesTheRestToWord) {
  WordDocumentLayout plain;
  plain.pieces = {{u"na\u00EFve\r\u0436x\x07y", false}};
  WordDocumentLayout encrypted = plain;
  encrypted.encrypted = true;
  WordDocumentLayout word6 = plain;
  word6.version = 0x0065;
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
    int fallbackOpens;
  } cases[] = {
      // The ANSI code page's text: U+0436 has no form there and separates.
      {"Word 97", testing::BuildWordFile(plain), "na\xEFve ?x y", 0},
      {"RTF under a Word name", "{\\rtf1 caf\\'e9}", "caf\xE9", 0},
      {"encrypted", testing::BuildWordFile(encrypted), "from Word", 1},
      {"Word 6", testing::BuildWordFile(word6), "from Word", 1},
      {"Word 2", std::string("\x9B\xA5", 2) + std::string(600, '\0'), "from Word", 1},
      {"text under a Word name", "plain words", "from Word", 1},
      {"empty", "", "from Word", 1},
      {"a compound file of no Word document",
       testing::BuildCompoundFile({{"Workbook", std::string(5000, 'x')}}).bytes, "<not read>", 0},
      {"a damaged Word document", testing::BuildWordFile(plain).substr(0, 3000), "<not read>", 0},
  };
  for (const Case& c : cases) {
    fallbackOpened_ = 0;
    EXPECT_EQ(Read(c.bytes), c.text) << c.what;
    EXPECT_EQ(fallbackOpened_, c.fallbackOpens) << c.what;
  }
}

TEST_F(WordBinaryReaderTest, WithoutWordWhatOnlyWordReadsIsNotRead) {
  WordBinaryReader reader(Env::Default(), nullptr);
  WordDocumentLayout encrypted;
  encrypted.pieces = {{u"secret", true}};
  encrypted.encrypted = true;
  const std::string bytes = testing::BuildWordFile(encrypted);
  const std::string path = dir_.File("locked.doc");
  ASSERT_TRUE(testing::WriteFileBytes(path, bytes));
  EXPECT_EQ(reader.OpenDocument(path.c_str(), 0, static_cast<uint32_t>(bytes.size())),
            E_ENGINE_READ);
  EXPECT_EQ(reader.LastExtraction(), Extraction::kElsewhere);
  EXPECT_EQ(testing::ReadAllText(&reader, 100), "");
}

}  // namespace
}  // namespace quorbix
