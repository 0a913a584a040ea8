/*
 * The entry and presence tables are indexed directly by a 16-bit file number, so Begin must
 * succeed before any look-up or mark; running out of memory is reported by a return value or a
 * flag.
 */
#include "engine/search/search_round.h"

#include <new>

namespace quorbix {

bool SearchRound::Begin(const ResultList& results) {
  try {
    // With 65536 slots each uint16_t from 0 to 65535 is a valid index, so look-ups need no range
    // check.
    listed_.assign(kFileNumbers, nullptr);
    exists_.assign(kFileNumbers, kUnmet);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (const std::unique_ptr<ResultEntry>& entry : results) Listed(entry.get());
  return true;
}

void SearchRound::Listed(ResultEntry* entry) {
  // A damaged file table may give two entries one number: the first in the list wins.
  ResultEntry*& slot = listed_[entry->fileEntry->fileNo];
  if (slot == nullptr) slot = entry;
}

void SearchRound::Record(const Posting& posting, uint32_t word) {
  if (!recordComplete_) return;
  try {
    hits_.push_back(Hit{posting, word});
  } catch (const std::bad_alloc&) {
    recordComplete_ = false;
    // Swapping with an empty vector releases the memory, which clear() need not do.
    std::vector<Hit>().swap(hits_);
  }
}

bool SearchRound::FirstMeeting(uint16_t fileNo) {
  if (exists_[fileNo] != kUnmet) return false;
  exists_[fileNo] = kMet;
  return true;
}

bool SearchRound::AddPath(uint16_t fileNo, const char* path) {
  try {
    paths_.push_back(path);
  } catch (const std::bad_alloc&) {
    return false;
  }
  try {
    pathFileNos_.push_back(fileNo);
  } catch (const std::bad_alloc&) {
    // Keeps both vectors equally long, so that PathFileNo(i) still belongs to Paths()[i].
    paths_.pop_back();
    return false;
  }
  return true;
}

}  // namespace quorbix
