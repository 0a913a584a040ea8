// The words of one document, read and tokenised before its commit (by a read-ahead
// worker, or by the build's own thread): its distinct words (under the dictionary's case
// folding) in the order they were first met, how often each occurs, the order of its
// tokens and its excerpt. That is all the commit needs to record the document as its
// tokens came, including when the commit stops part-way because memory ran out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/indexing/word_scanner.h"
#include "engine/platform/env.h"
#include "engine/readers/document_reader.h"
#include "engine/readers/document_types.h"
#include "engine/store/formats.h"

namespace quorbix {

// Appends token and then a space to the excerpt (kExcerptChars characters and a zero byte)
// of *length characters, while there is room for them, and terminates it.
void AppendToExcerpt(char* excerpt, uint32_t* length, const char* token);

class DocumentWords;

// A reader whose tokens go straight to the DocumentWords being read, without a copy.
class TokenCounter {
 public:
  virtual ~TokenCounter() = default;
  virtual DocumentReader* AsReader() = 0;
  void SetWords(DocumentWords* words) { words_ = words; }

 protected:
  DocumentWords* words_ = nullptr;  // not owned; null between documents
};

// The reader Reader as a TokenCounter.
template <typename Reader>
class CountingReader : public Reader, public TokenCounter {
 public:
  using Reader::Reader;
  DocumentReader* AsReader() override { return this; }
  int SetToken(int32_t kind, const char* text) override;
};

// A reader of type whose tokens go to the DocumentWords it reads, opening what it needs
// through env; null for kNotIndexed or when memory ran out. The one place that names each
// type's reader class.
std::unique_ptr<TokenCounter> NewTokenCounter(DocumentType type, Env* env);

class DocumentWords {
 public:
  // A distinct word of the document.
  struct Word {
    uint32_t text;    // offset of its first spelling in the document's texts
    uint32_t length;  // of that spelling
    uint32_t bucket;  // Dictionary::Hash
    uint32_t hash;    // WordIndex::FoldedHash of the text, for the document's own lookup
    uint32_t count;   // occurrences in the document
    uint32_t first;   // position of the first occurrence among the tokens
  };

  DocumentWords() = default;
  DocumentWords(const DocumentWords&) = delete;
  DocumentWords& operator=(const DocumentWords&) = delete;

  // Forgets the last document (keeping the memory for the next one), then reads the
  // document at path through reader with tokenizer, as the commit would. Both stay the
  // caller's; reader is closed again before the call returns.
  void Read(Tokenizer* tokenizer, TokenCounter* reader, const char* path, uint32_t sizeHigh,
            uint32_t sizeLow);
  // Counts a token of kind that the scanner found (a TokenCounter's SetToken).
  void Take(int32_t kind, const char* token);
  // Forgets the document: nothing is readable.
  void Clear();

  // The reader could open the document.
  bool Readable() const { return readable_; }
  // Memory ran out after TokenCount() tokens: the rest of the document is missing.
  bool OutOfMemory() const { return outOfMemory_; }
  uint32_t TokenCount() const { return static_cast<uint32_t>(sequence_.size()); }
  // The distinct words, in the order of their first occurrence.
  const std::vector<Word>& Words() const { return words_; }
  // The zero-terminated first spelling of word.
  const char* Text(const Word& word) const { return texts_.data() + word.text; }
  // For each token in document order, the index of its word in Words().
  const std::vector<uint32_t>& Sequence() const { return sequence_; }
  // The excerpt of every token read (zero-terminated).
  const char* Excerpt() const { return excerpt_; }
  // The excerpt's length once the tokens up to and including position had been appended.
  uint32_t ExcerptLengthThrough(uint32_t position) const {
    return position < excerptEnds_.size() ? excerptEnds_[position] : excerptLength_;
  }

 private:
  // Counts one token and appends it to the excerpt; false when memory ran out (nothing is
  // then counted).
  bool Count(const char* token);
  // The slot of the table that holds the word hashed to hash and equal to token (of
  // length characters), or the empty slot where it would go.
  uint32_t* Slot(const char* token, uint32_t hash, size_t length);
  // Makes room for one more word (std::bad_alloc when memory ran out).
  void ReserveWord();

  bool readable_ = false;
  bool outOfMemory_ = false;
  std::vector<Word> words_;
  std::vector<char> texts_;
  std::vector<uint32_t> sequence_;
  std::vector<uint32_t> table_;  // open addressing: word index + 1, 0 for an empty slot
  char excerpt_[kExcerptChars + 1] = {};
  uint32_t excerptLength_ = 0;
  std::vector<uint8_t> excerptEnds_;  // by position while the excerpt was growing
};

template <typename Reader>
int CountingReader<Reader>::SetToken(int32_t kind, const char* text) {
  if (words_ != nullptr) words_->Take(kind, text);
  return 1;
}

}  // namespace quorbix
