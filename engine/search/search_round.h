// What one ExecuteSearch knows about the documents its chains meet: the result entry of
// each file number, and whether each document met exists now. The walk of the result list
// and the one file search per document become a table look-up.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/search/result_list.h"
#include "engine/store/formats.h"

namespace quorbix {

class SearchRound {
 public:
  // Takes up the entries already in results (borrowed; they must stay in the list for
  // the round). False when memory for the tables runs out.
  bool Begin(const ResultList& results);

  // The first listed entry whose document has fileNo, or null.
  ResultEntry* Find(uint16_t fileNo) const { return listed_[fileNo]; }
  // Records entry, just appended to the list, for later look-ups of its file number.
  void Listed(ResultEntry* entry);

  // A posting met in the chain of query word `word`, kept so that the chains are walked
  // once.
  struct Hit {
    Posting posting;
    uint32_t word;
  };
  // Keeps a copy of posting; once memory runs out the record is incomplete.
  void Record(const Posting& posting, uint32_t word);
  bool RecordComplete() const { return recordComplete_; }
  // The postings met, in the order of the chains.
  const std::vector<Hit>& Hits() const { return hits_; }

  // True the first time fileNo is met by the survey, false after.
  bool FirstMeeting(uint16_t fileNo);
  // Notes that the document of fileNo, met for the first time, lives at path (borrowed).
  bool AddPath(uint16_t fileNo, const char* path);
  // The paths of the documents whose presence the round must know, in the order they were
  // met, and their file numbers.
  const std::vector<const char*>& Paths() const { return paths_; }
  uint16_t PathFileNo(size_t i) const { return pathFileNos_[i]; }
  // Records whether the document of fileNo exists now.
  void SetExists(uint16_t fileNo, bool exists) { exists_[fileNo] = exists ? kExists : kGone; }
  // True when the document of fileNo was found to exist.
  bool Exists(uint16_t fileNo) const { return exists_[fileNo] == kExists; }

 private:
  static constexpr size_t kFileNumbers = 65536;
  enum Presence : uint8_t { kUnmet, kMet, kGone, kExists };

  std::vector<Hit> hits_;
  bool recordComplete_ = true;
  std::vector<ResultEntry*> listed_;  // by FileEntry::fileNo
  std::vector<uint8_t> exists_;       // Presence, by the postings' file number
  std::vector<const char*> paths_;
  std::vector<uint16_t> pathFileNos_;
};

}  // namespace quorbix
