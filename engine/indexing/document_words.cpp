#include "engine/indexing/document_words.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/platform/env.h"
#include "engine/readers/html_reader.h"
#include "engine/readers/office_reader.h"
#include "engine/readers/pdf_reader.h"
#include "engine/readers/text_reader.h"
#include "engine/readers/word_binary_reader.h"
#include "engine/store/dictionary.h"

namespace quorbix {

namespace {

constexpr uint32_t kInitialTableSize = 1024;  // a power of two
constexpr uint32_t kKeptTableSize = 8192;
constexpr size_t kKeptTokens = 65536;

}  // namespace

void AppendToExcerpt(char* excerpt, uint32_t* length, const char* token) {
  if (*length >= kExcerptChars) return;
  size_t copied = std::min(strlen(token), static_cast<size_t>(kExcerptChars - *length));
  memcpy(excerpt + *length, token, copied);
  *length += static_cast<uint32_t>(copied);
  if (*length < kExcerptChars) excerpt[(*length)++] = ' ';
  excerpt[*length] = '\0';
}

std::unique_ptr<TokenCounter> NewTokenCounter(DocumentType type, Env* env) {
  switch (type) {
    case kTextDocument:
      return std::unique_ptr<TokenCounter>(new (std::nothrow) CountingReader<TextReader>(env));
    case kWordDocument:
      return std::unique_ptr<TokenCounter>(new (std::nothrow)
                                               CountingReader<WordBinaryReader>(env));
    case kHtmlDocument:
      return std::unique_ptr<TokenCounter>(new (std::nothrow) CountingReader<HtmlReader>(env));
    case kPackageDocument:
      return std::unique_ptr<TokenCounter>(new (std::nothrow)
                                               CountingReader<OfficeReader>(env));
    case kPdfDocument:
      return std::unique_ptr<TokenCounter>(new (std::nothrow) CountingReader<PdfReader>(env));
    default:
      return nullptr;
  }
}

void DocumentWords::Clear() {
  readable_ = false;
  outOfMemory_ = false;
  // What an unusually large document needed is given back rather than kept and cleared
  // for every document after it.
  if (table_.size() > kKeptTableSize || sequence_.capacity() > kKeptTokens) {
    std::vector<uint32_t>().swap(table_);
    std::vector<Word>().swap(words_);
    std::vector<char>().swap(texts_);
    std::vector<uint32_t>().swap(sequence_);
  }
  words_.clear();
  texts_.clear();
  sequence_.clear();
  std::fill(table_.begin(), table_.end(), 0);
  excerpt_[0] = '\0';
  excerptLength_ = 0;
  excerptEnds_.clear();
}

void DocumentWords::Read(Tokenizer* tokenizer, TokenCounter* reader, const char* path,
                         uint32_t sizeHigh, uint32_t sizeLow) {
  Clear();
  reader->SetWords(this);
  try {
    if (SUCCEEDED(tokenizer->BeginDocument(reader->AsReader(), path, sizeHigh, sizeLow))) {
      readable_ = true;
      int scanned;
      while ((scanned = tokenizer->NextToken()) > 0 && !outOfMemory_) {
      }
      if (scanned == kScanOutOfMemory) outOfMemory_ = true;
      tokenizer->EndDocument();
    }
  } catch (const std::bad_alloc&) {
    // Thrown on a worker thread, it would end the process; the build reports it instead.
    tokenizer->EndDocument();
    readable_ = true;
    outOfMemory_ = true;
  }
  reader->SetWords(nullptr);
}

void DocumentWords::Take(int32_t kind, const char* token) {
  if (outOfMemory_ || kind < kNumberToken || kind > kWordToken) return;
  if (!Count(token)) outOfMemory_ = true;
}

bool DocumentWords::Count(const char* token) {
  size_t length;
  const uint32_t hash = WordIndex::FoldedHash(token, &length);
  try {
    if (sequence_.size() == sequence_.capacity()) sequence_.reserve(sequence_.size() * 2 + 256);
    if (excerptLength_ < kExcerptChars) excerptEnds_.reserve(kExcerptChars);
    if (words_.size() == words_.capacity() || (words_.size() + 1) * 2 > table_.size()) {
      ReserveWord();
    }
    uint32_t* slot = Slot(token, hash, length);
    if (*slot == 0) {
      const Word word = {static_cast<uint32_t>(texts_.size()),
                         static_cast<uint32_t>(length),
                         Dictionary::Hash(token),
                         hash,
                         0,
                         static_cast<uint32_t>(sequence_.size())};
      texts_.insert(texts_.end(), token, token + length + 1);
      words_.push_back(word);  // room was reserved
      *slot = static_cast<uint32_t>(words_.size());
    }
    ++words_[*slot - 1].count;
    sequence_.push_back(*slot - 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (excerptLength_ < kExcerptChars) {
    AppendToExcerpt(excerpt_, &excerptLength_, token);
    excerptEnds_.push_back(static_cast<uint8_t>(excerptLength_));
  }
  return true;
}

uint32_t* DocumentWords::Slot(const char* token, uint32_t hash, size_t length) {
  const uint32_t mask = static_cast<uint32_t>(table_.size()) - 1;
  for (uint32_t i = hash & mask;; i = (i + 1) & mask) {
    uint32_t* slot = &table_[i];
    if (*slot == 0) return slot;
    const Word& word = words_[*slot - 1];
    if (word.hash == hash && word.length == length &&
        Dictionary::SameText(Text(word), token, length)) {
      return slot;
    }
  }
}

void DocumentWords::ReserveWord() {
  if (words_.size() == words_.capacity()) words_.reserve(words_.size() * 2 + 64);
  // At most half the slots are taken, so every probe ends at an empty slot.
  if ((words_.size() + 1) * 2 <= table_.size()) return;
  std::vector<uint32_t> larger(std::max<size_t>(kInitialTableSize, table_.size() * 2), 0);
  const uint32_t mask = static_cast<uint32_t>(larger.size()) - 1;
  for (uint32_t index = 0; index < words_.size(); ++index) {
    uint32_t i = words_[index].hash & mask;
    while (larger[i] != 0) i = (i + 1) & mask;
    larger[i] = index + 1;
  }
  table_.swap(larger);
}

}  // namespace quorbix
