// The engine as the peer benchmark drives it: one implementation calls the core in-process
// (native build), the other calls quorbix.dll through its automation interface (Windows
// build), the way the front end does. Every operation runs to completion before it returns,
// so that the caller can time it as a whole.
#pragma once

#include <cstdint>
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

// How a build runs. Through automation only the document types can be chosen (Build
// fails on the rest): the automation object reads ahead as the engine decides and saves.
struct BuildSettings {
  int32_t doctypes = 1 | 4;  // text and HTML
  int workers = -1;          // read-ahead worker threads; -1: the engine's own choice
  bool save = true;          // the build is saved, as the automation object's index does
};

class TimedEngine {
 public:
  virtual ~TimedEngine() = default;

  // Points the engine at indexDirectory (a path with its trailing separator) before the
  // engine exists: the core in-process (core_engine.cpp) or, in the Windows build only,
  // quorbix.dll through automation (automation_engine.cpp). Null when the engine cannot be
  // created; *why then says what failed.
  static std::unique_ptr<TimedEngine> CreateCore(const std::string& indexDirectory,
                                                 std::string* why);
  static std::unique_ptr<TimedEngine> CreateAutomation(const std::string& indexDirectory,
                                                       std::string* why);

  // Rebuilds the index from the documents below root as settings say (saving it unless
  // told not to). The number of documents indexed, or -1 when the build failed.
  virtual long Build(const std::string& root, const BuildSettings& settings) = 0;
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
