// Whether documents still exist, asked for many at once: the answer for each path is the
// one that a file search for that path alone (Env::FindFirst) would give now, but where
// several documents share a directory they can be answered from one listing of it, and the
// searches are spread over a few worker threads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quorbix {

// A file search for path alone: what every answer of PresenceCheck stands for. Null
// finds nothing.
bool FileSearchFinds(const char* path);

class PresenceCheck {
 public:
  // Where the platform's file search costs the same for a whole directory as for one of
  // its entries, a directory is listed once it holds this many of the documents asked about.
  static const size_t kPlatformListingThreshold;

  // A directory is listed when at least listingThreshold of the paths asked about are in
  // it (SIZE_MAX: never).
  explicit PresenceCheck(size_t listingThreshold = kPlatformListingThreshold)
      : listingThreshold_(listingThreshold) {}

  // Sets (*exists)[i] to whether paths[i] (zero-terminated, borrowed) exists now, each
  // answer taken during this call. The environment's file search must be callable from
  // several threads at once.
  void Check(const std::vector<const char*>& paths, std::vector<bool>* exists) const;

  // The length of the directory part of path (up to and including its last separator)
  // when a listing of that directory answers for path exactly as a search for path
  // would, else 0 (such a path is searched for on its own).
  static size_t ListableDirectoryLength(const char* path);

 private:
  // Paths answered together, order[begin] to order[end - 1]: those of one listed
  // directory, or a few that are each searched for on their own.
  struct Task {
    size_t directoryLength;  // 0: each path on its own
    size_t begin;
    size_t end;
  };

  // Fills *order with the paths' indexes, task by task, and returns the tasks.
  std::vector<Task> PlanTasks(const std::vector<const char*>& paths,
                              std::vector<size_t>* order) const;
  static void RunTask(const std::vector<const char*>& paths, const size_t* order, const Task& task,
                      char* answers);

  size_t listingThreshold_;
};

}  // namespace quorbix
