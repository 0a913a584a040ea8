// Search execution and ranking.
#include "engine/search/index_search.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/search/search_round.h"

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
    if (length >= IndexSearch::kQueryWordBytes || ++words > kMaxQueryWords) return false;
  }
  return true;
}

// The measures look at the first `words` counts; the counts of words the query does not
// have are 0 and would change neither.
uint32_t DistinctWords(const ResultEntry& entry, uint32_t words) {
  uint32_t distinct = 0;
  for (uint32_t i = 0; i < words; ++i) distinct += entry.hits[i] > 0 ? 1 : 0;
  return distinct;
}

// The share of the document's words that are query words. A document whose word count is
// 0 (only a damaged index has one with hits) gets 0, never a NaN or an infinity, so that
// densities always compare as a strict weak order.
double Density(const ResultEntry& entry, uint32_t words) {
  uint32_t wordCount = entry.fileEntry->wordCount;
  if (wordCount == 0) return 0.0;
  double sum = 0.0;
  for (uint32_t i = 0; i < words; ++i) sum += entry.hits[i];
  return sum / wordCount;
}

// The two measures that decide a rank, taken once per entry.
struct RankKey {
  uint32_t distinct;
  double density;

  static RankKey Of(const ResultEntry& entry, uint32_t words) {
    return {DistinctWords(entry, words), Density(entry, words)};
  }
  bool Before(const RankKey& other) const {
    if (distinct != other.distinct) return distinct > other.distinct;
    return density > other.density;
  }
};

struct RankedEntry {
  RankKey key;
  std::unique_ptr<ResultEntry> entry;
};

}  // namespace

HRESULT IndexSearch::InitSearch(const char* words) {
  if (!index_->Initialized()) return E_ENGINE_NOT_INITIALIZED;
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
    WordEntry* entry = index_->GetDictionary()->FindWord(word, Dictionary::Hash(word), false);
    if (entry == nullptr) {
      memcpy(wrongWord_, word, length + 1);
      ClearQuery();
      return E_ENGINE_WORD_NOT_FOUND;
    }
    queryWords_[queryWordCount_++] = entry;
  }
  return S_OK;
}

template <typename Visit>
void IndexSearch::WalkChains(Visit visit) const {
  for (uint32_t i = 0; i < queryWordCount_; ++i) {
    uint32_t index = queryWords_[i]->firstPosting;
    while (index != kEndOfChain) {
      const Posting* posting = index_->GetPostingStore()->GetPosting(index);
      if (posting == nullptr) break;
      visit(*posting, i);
      // Every posting links to an older one, which has a lower index. A link that does not
      // go down comes from a damaged file and would loop: the chain ends there.
      if (posting->next >= index) break;
      index = posting->next;
    }
  }
}

HRESULT IndexSearch::ExecuteSearch() {
  if (!index_->Initialized()) return E_ENGINE_NOT_INITIALIZED;
  if (queryWordCount_ == 0) return E_ENGINE_NOT_OPEN;
  SearchRound round;
  if (round.Begin(results_)) {
    // First every document that may enter the list is asked whether it exists now, all
    // of them together; then the postings met are counted in chain order, as AddHit
    // always has.
    WalkChains([&](const Posting& posting, uint32_t word) {
      round.Record(posting, word);
      Survey(&round, posting.fileNo);
    });
    CheckPresence(&round);
    if (round.RecordComplete()) {
      for (const SearchRound::Hit& hit : round.Hits()) AddHit(&round, hit.posting, hit.word);
    } else {
      WalkChains([&](const Posting& posting, uint32_t word) { AddHit(&round, posting, word); });
    }
  }
  SortResults();
  return S_OK;
}

void IndexSearch::ClearQuery() {
  queryWordCount_ = 0;
  results_.clear();
}

void IndexSearch::Survey(SearchRound* round, uint16_t fileNo) {
  if (round->Find(fileNo) != nullptr || !round->FirstMeeting(fileNo)) return;
  const char* path = nullptr;
  if (index_->GetFileTable()->GetFile(fileNo, &path) != nullptr && path != nullptr) {
    round->AddPath(fileNo, path);
  }
}

void IndexSearch::CheckPresence(SearchRound* round) {
  std::vector<bool> exists;
  try {
    PresenceCheck(index_->GetEnv(), listingThreshold_).Check(round->Paths(), &exists);
  } catch (const std::bad_alloc&) {
    return;  // out of memory: no document met can be admitted
  }
  for (size_t i = 0; i < exists.size(); ++i) round->SetExists(round->PathFileNo(i), exists[i]);
}

void IndexSearch::AddHit(SearchRound* round, const Posting& posting, uint32_t word) {
  ResultEntry* entry = round->Find(posting.fileNo);
  if (entry == nullptr) {
    // Only documents that still exist are results: one that vanished counts for nothing.
    if (!round->Exists(posting.fileNo)) return;
    std::unique_ptr<ResultEntry> created(new (std::nothrow) ResultEntry);
    if (created == nullptr) return;  // out of memory: the document is left out
    created->fileEntry = index_->GetFileTable()->GetFile(posting.fileNo, &created->path);
    if (created->fileEntry == nullptr || created->path == nullptr) return;
    entry = created.get();
    try {
      results_.push_back(std::move(created));
    } catch (const std::bad_alloc&) {
      return;  // out of memory: the document is left out
    }
    round->Listed(entry);
  }
  entry->hits[word] += posting.hitCount;
}

void IndexSearch::SortResults() {
  if (results_.size() < 2) return;
  // The keys are taken once per entry; a stable sort keeps entries that rank alike in the
  // order in which the chains met them.
  std::vector<RankedEntry> ranked;
  try {
    ranked.reserve(results_.size());
  } catch (const std::bad_alloc&) {
    results_.sort([](const std::unique_ptr<ResultEntry>& a, const std::unique_ptr<ResultEntry>& b) {
      return RanksBefore(*a, *b);
    });
    return;
  }
  for (std::unique_ptr<ResultEntry>& entry : results_) {
    ranked.push_back(RankedEntry{RankKey::Of(*entry, queryWordCount_), std::move(entry)});
  }
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const RankedEntry& a, const RankedEntry& b) { return a.key.Before(b.key); });
  auto slot = results_.begin();
  for (RankedEntry& entry : ranked) *slot++ = std::move(entry.entry);
}

bool IndexSearch::RanksBefore(const ResultEntry& a, const ResultEntry& b) {
  return RankKey::Of(a, kMaxQueryWords).Before(RankKey::Of(b, kMaxQueryWords));
}

}  // namespace quorbix
