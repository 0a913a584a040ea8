// A search over the index: the query words looked up in the dictionary, the documents
// that hold them collected from their posting chains, those that still exist kept and
// ranked. It borrows the index, whose stores it reads and never changes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/hresult.h"
#include "engine/search/presence_check.h"
#include "engine/search/result_list.h"
#include "engine/store/index_stores.h"

namespace quorbix {

class SearchRound;  // engine/search/search_round.h

class IndexSearch {
 public:
  static constexpr size_t kQueryWordBytes = 256;  // a query word and its zero byte

  // A search with no query over index (borrowed), which must outlive it.
  explicit IndexSearch(const IndexStores* index) : index_(index) {}

  IndexSearch(const IndexSearch&) = delete;
  IndexSearch& operator=(const IndexSearch&) = delete;

  // Looks the space-separated words up in the dictionary and keeps them as the query.
  HRESULT InitSearch(const char* words);
  // Collects and ranks the documents that contain the query words.
  HRESULT ExecuteSearch();
  // Forgets the query words and frees the results; needed before the index's stores
  // are replaced, which the query and the results point into.
  void ClearQuery();

  // Makes a search list a directory once this many of its documents are in it (tests only;
  // SIZE_MAX: never).
  void SetListingThresholdForTesting(size_t threshold) { listingThreshold_ = threshold; }

  // The index searched.
  const IndexStores& Index() const { return *index_; }
  // The query word that made the last InitSearch fail, or "".
  const char* WrongWord() const { return wrongWord_; }
  const ResultList& Results() const { return results_; }
  uint32_t QueryWordCount() const { return queryWordCount_; }
  WordEntry* QueryWord(uint32_t i) const { return queryWords_[i]; }

 private:
  template <typename Visit>
  void WalkChains(Visit visit) const;
  void Survey(SearchRound* round, uint16_t fileNo);
  void CheckPresence(SearchRound* round);
  void AddHit(SearchRound* round, const Posting& posting, uint32_t word);
  void SortResults();
  static bool RanksBefore(const ResultEntry& a, const ResultEntry& b);

  const IndexStores* index_;
  char wrongWord_[kQueryWordBytes] = {};
  ResultList results_;
  WordEntry* queryWords_[kMaxQueryWords] = {};
  uint32_t queryWordCount_ = 0;
  size_t listingThreshold_ = PresenceCheck::kPlatformListingThreshold;
};

}  // namespace quorbix
