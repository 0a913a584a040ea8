// The engine as the peer benchmark drives it: one implementation calls the core in-process
// (native build), the other calls quorbix.dll through its automation interface (Windows
// build), the way the front end does. Every operation runs to completion before it returns,
// so that the caller can time it as a whole.
#pragma once

#include <memory>
#include <string>

#include "bench/process_clock.h"

namespace quorbix {
namespace bench {

// Whether fetching proposals stops before number fetched, stopAt having passed. The clock is
// read at every 1024th proposal only, so that the check costs next to nothing beside a fetch.
inline bool StopFetching(long fetched, double stopAt) {
  return fetched % 1024 == 0 && WallSeconds() >= stopAt;
}

class TimedEngine {
 public:
  virtual ~TimedEngine() = default;

  // Points the engine at indexDirectory (a path with its trailing separator) before the
  // engine exists. Null when the engine cannot be created; *why then says what failed.
  static std::unique_ptr<TimedEngine> Create(const std::string& indexDirectory, std::string* why);

  // Rebuilds the index from the text and HTML documents below root and saves it.
  // The number of documents indexed, or -1 when the build failed.
  virtual long Build(const std::string& root) = 0;
  // Loads the saved index; false when that failed.
  virtual bool Open() = 0;
  // Looks the query up, ranks its results and writes the first page of twenty as RTF to
  // page. The number of results, 0 when a word is not in the index, -1 on a failure.
  virtual long Search(const std::string& query, const std::string& page) = 0;
  // Generates the proposals for prefix and fetches them in order, stopping early once
  // WallSeconds() passes stopAt. Their number, or -1; *fetched receives how many were fetched.
  virtual long Proposals(const std::string& prefix, double stopAt, long* fetched) = 0;
};

}  // namespace bench
}  // namespace quorbix
