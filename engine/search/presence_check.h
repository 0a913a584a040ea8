// Whether documents still exist, asked for many at once: the answer for each path is the
// one that a file search for that path alone (Env::FindFirst) would give now. On a local
// drive a path whose name the attribute query judges as that search does is asked of the
// attribute query, which reads no directory; on a network drive, where every query is a
// round trip, the documents of one directory are answered from one listing of it. The
// queries are spread over a few threads. Each drive is first asked once whether it answers
// at all: the documents of a drive that does not (a disconnected share, a sleeping server,
// a card reader without a card) are not found, and none of their paths is asked about.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/env.h"

namespace quorbix {

// A file search for path alone through env: what every answer of PresenceCheck stands
// for. Null finds nothing.
bool FileSearchFinds(Env* env, const char* path);

class PresenceCheck {
 public:
  // Where the platform's file search costs the same for a whole directory as for one of
  // its entries, a directory of a network drive is listed once it holds this many of the
  // documents asked about.
  static const size_t kPlatformListingThreshold;
  // The most threads a check runs on, the caller's included (and never more than the
  // machine has processors).
  static constexpr size_t kMaxThreads = 8;
  // How long a drive may take to answer before its documents count as not found.
  static constexpr uint32_t kDriveAnswerMs = 2000;
  // The most drives asked at once whether they answer.
  static constexpr size_t kDrivesAskedAtOnce = 16;

  // Asks env (borrowed) about drives and files. On a network drive a directory is listed
  // when at least listingThreshold of the paths asked about are in it (SIZE_MAX: never).
  explicit PresenceCheck(Env* env, size_t listingThreshold = kPlatformListingThreshold)
      : env_(env), listingThreshold_(listingThreshold) {}

  // Sets (*exists)[i] to whether paths[i] (zero-terminated, borrowed) exists now, each
  // answer taken during this call. The environment's file search and attribute query
  // must be callable from several threads at once.
  void Check(const std::vector<const char*>& paths, std::vector<bool>* exists) const;

  // The length of the directory part of path (up to and including its last separator)
  // when its name is one that an attribute query, or a listing of that directory, judges
  // exactly as a search for path would; else 0 (such a path is searched for on its own).
  static size_t PlainNameOffset(const char* path);

 private:
  // kNotAsked: on a drive that did not answer, not found.
  enum class Method { kSearch, kProbe, kListing, kNotAsked };
  // Paths answered together, order[begin] to order[end - 1]: those of one listed
  // directory, or a few that are each asked about on their own.
  struct Task {
    Method method;
    size_t directoryLength;  // of a listing
    size_t begin;
    size_t end;
  };

  // Fills *order with the paths' indexes, task by task, and returns the tasks; *work
  // receives their cost in attribute queries.
  std::vector<Task> PlanTasks(const std::vector<const char*>& paths, std::vector<size_t>* order,
                              size_t* work) const;
  static void RunTask(Env* env, const std::vector<const char*>& paths, const size_t* order,
                      const Task& task, char* answers);

  Env* env_;  // not owned
  size_t listingThreshold_;
};

}  // namespace quorbix
