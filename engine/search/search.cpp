// Search execution and ranking: operations of IndexEngine.
#include <cstring>
#include <new>

#include "engine/indexing/index_engine.h"

namespace quorbix {

namespace {

constexpr char kWordSeparator = ' ';

// The next word of text at or after *cursor: its start and length, with *cursor moved past
// it. False when only spaces are left.
bool NextWord(const char** cursor, const char** start, size_t* length) {
  const char* p = *cursor;
  while (*p == kWordSeparator) ++p;
  if (*p == '\0') return false;
  *start = p;
  while (*p != '\0' && *p != kWordSeparator) ++p;
  *length = static_cast<size_t>(p - *start);
  *cursor = p;
  return true;
}

// True when every word of text fits a word buffer and there are no more words than the
// query can hold.
bool QueryFits(const char* text) {
  const char* start;
  size_t length;
  uint32_t words = 0;
  while (NextWord(&text, &start, &length)) {
    if (length >= IndexEngine::kQueryWordBytes || ++words > kMaxQueryWords) return false;
  }
  return true;
}

uint32_t DistinctWords(const ResultEntry& entry) {
  uint32_t distinct = 0;
  for (uint32_t hits : entry.hits) distinct += hits > 0 ? 1 : 0;
  return distinct;
}

// The share of the document's words that are query words. A document whose word count is
// 0 (only a damaged index has one with hits) gets 0, never a NaN or an infinity, so that
// densities always compare as a strict weak order.
double Density(const ResultEntry& entry) {
  uint32_t wordCount = entry.fileEntry->wordCount;
  if (wordCount == 0) return 0.0;
  double sum = 0.0;
  for (uint32_t hits : entry.hits) sum += hits;
  return sum / wordCount;
}

}  // namespace

HRESULT IndexEngine::InitSearch(const char* words) {
  if (!initialized_) return E_ENGINE_NOT_INITIALIZED;
  if (words == nullptr) return E_ENGINE_NO_QUERY;
  ClearQuery();
  wrongWord_[0] = '\0';
  // A query that cannot be held whole is refused whole, before any word is looked up.
  if (!QueryFits(words)) return E_ENGINE_NO_QUERY;

  const char* cursor = words;
  const char* start;
  size_t length;
  while (NextWord(&cursor, &start, &length)) {
    char word[kQueryWordBytes];
    memcpy(word, start, length);
    word[length] = '\0';
    WordEntry* entry = dictionary_->FindWord(word, Dictionary::Hash(word), false);
    if (entry == nullptr) {
      memcpy(wrongWord_, word, length + 1);
      ClearQuery();
      return E_ENGINE_WORD_NOT_FOUND;
    }
    queryWords_[queryWordCount_++] = entry;
  }
  return S_OK;
}

HRESULT IndexEngine::ExecuteSearch() {
  if (!initialized_) return E_ENGINE_NOT_INITIALIZED;
  if (queryWordCount_ == 0) return E_ENGINE_NOT_OPEN;
  for (uint32_t i = 0; i < queryWordCount_; ++i) {
    uint32_t index = queryWords_[i]->firstPosting;
    while (index != kEndOfChain) {
      const Posting* posting = postingStore_->GetPosting(index);
      if (posting == nullptr) break;
      AddHit(*posting, i);
      // Every posting links to an older one, which has a lower index. A link that does not
      // go down comes from a damaged file and would loop: the chain ends there.
      if (posting->next >= index) break;
      index = posting->next;
    }
  }
  SortResults();
  return S_OK;
}

void IndexEngine::ClearQuery() {
  queryWordCount_ = 0;
  results_.clear();
}

void IndexEngine::AddHit(const Posting& posting, uint32_t word) {
  for (const std::unique_ptr<ResultEntry>& entry : results_) {
    if (entry->fileEntry->fileNo == posting.fileNo) {
      entry->hits[word] += posting.hitCount;
      return;
    }
  }
  std::unique_ptr<ResultEntry> entry(new (std::nothrow) ResultEntry);
  if (entry == nullptr) return;  // out of memory: the document is left out
  entry->fileEntry = fileTable_->GetFile(posting.fileNo, &entry->path);
  if (entry->fileEntry == nullptr || entry->path == nullptr) return;

  // Only documents that still exist are results.
  FindData found;
  FindHandle* search = Env::Default()->FindFirst(entry->path, &found);
  if (search == nullptr) return;
  Env::Default()->FindClose(search);

  entry->hits[word] = posting.hitCount;
  try {
    results_.push_back(std::move(entry));
  } catch (const std::bad_alloc&) {
    // Out of memory: the document is left out.
  }
}

void IndexEngine::SortResults() {
  // std::list::sort is a stable merge sort: entries that rank alike keep the order in
  // which the chains met them.
  results_.sort([](const std::unique_ptr<ResultEntry>& a, const std::unique_ptr<ResultEntry>& b) {
    return RanksBefore(*a, *b);
  });
}

bool IndexEngine::RanksBefore(const ResultEntry& a, const ResultEntry& b) {
  uint32_t distinctA = DistinctWords(a);
  uint32_t distinctB = DistinctWords(b);
  if (distinctA != distinctB) return distinctA > distinctB;
  return Density(a) > Density(b);
}

}  // namespace quorbix
