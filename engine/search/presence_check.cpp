#include "engine/search/presence_check.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/ascii_case.h"
#include "engine/platform/env.h"

namespace quorbix {

namespace {

constexpr const char kEveryEntry[] = "*.*";

// File searches mostly wait on the file system, so a few threads share them; a helper
// pays for its start only with enough tasks to take.
constexpr size_t kMaxHelpers = 3;
constexpr size_t kTasksPerHelper = 4;
// Paths searched for on their own are handed out a few at a time.
constexpr size_t kPathsPerSearchTask = 16;

// Characters that a file search reads as wildcards or that a path cannot hold in a name:
// a name with one of them may match other entries, or none, where a listing would not.
bool IsSpecialInName(unsigned char c) { return c < 0x20 || strchr("*?<>\"|:/\\", c) != nullptr; }

// Names that the platform's path rules turn into a device, whatever directory they are in
// ("nul", "COM1.txt", "con .log"): a search for one does not look at the directory.
bool IsDeviceName(const char* name, size_t length) {
  size_t base = 0;
  while (base < length && name[base] != '.') ++base;
  while (base > 0 && name[base - 1] == ' ') --base;
  static const char* const kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  for (const char* device : kDevices) {
    if (base == strlen(device) && CompareAsciiNoCase(name, device, base) == 0) return true;
  }
  // COM and LPT followed by one character: digits, and the superscript digits as well.
  return base == 4 &&
         (CompareAsciiNoCase(name, "com", 3) == 0 || CompareAsciiNoCase(name, "lpt", 3) == 0);
}

}  // namespace

bool FileSearchFinds(const char* path) {
  if (path == nullptr) return false;
  FindData found;
  FindHandle* search = Env::Default()->FindFirst(path, &found);
  if (search == nullptr) return false;
  Env::Default()->FindClose(search);
  return true;
}

size_t PresenceCheck::ListableDirectoryLength(const char* path) {
  const char* separator = strrchr(path, kPathSeparator);
  if (separator == nullptr || separator == path) return 0;
  const char* name = separator + 1;
  size_t length = strlen(name);
  // Path rules drop a name's trailing dots and spaces; leading spaces are kept off the
  // fast path as well, as are "." and "..".
  if (length == 0 || name[0] == ' ' || name[length - 1] == '.' || name[length - 1] == ' ') {
    return 0;
  }
  for (size_t i = 0; i < length; ++i) {
    if (IsSpecialInName(static_cast<unsigned char>(name[i]))) return 0;
  }
  if (IsDeviceName(name, length)) return 0;
  size_t directoryLength = static_cast<size_t>(name - path);
  if (directoryLength + sizeof(kEveryEntry) > static_cast<size_t>(kMaxPath)) return 0;
  return directoryLength;
}

std::vector<PresenceCheck::Task> PresenceCheck::PlanTasks(const std::vector<const char*>& paths,
                                                          std::vector<size_t>* order) const {
  constexpr size_t kAlone = SIZE_MAX;
  std::vector<Task> tasks;
  std::vector<size_t> taskOf(paths.size(), kAlone);
  std::vector<size_t> directoryLengths(paths.size(), 0);
  if (listingThreshold_ != SIZE_MAX) {
    std::unordered_map<std::string, size_t> documentsIn;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (paths[i] != nullptr) directoryLengths[i] = ListableDirectoryLength(paths[i]);
      if (directoryLengths[i] != 0) ++documentsIn[std::string(paths[i], directoryLengths[i])];
    }
    std::unordered_map<std::string, size_t> taskOfDirectory;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (directoryLengths[i] == 0) continue;
      std::string directory(paths[i], directoryLengths[i]);
      if (documentsIn[directory] < listingThreshold_) continue;
      auto inserted = taskOfDirectory.emplace(directory, tasks.size());
      if (inserted.second) tasks.push_back(Task{directoryLengths[i], 0, 0});
      taskOf[i] = inserted.first->second;
      ++tasks[taskOf[i]].end;  // a count until the places are known
    }
  }
  size_t place = 0;
  for (Task& task : tasks) {
    size_t members = task.end;
    task.begin = task.end = place;
    place += members;
  }
  order->assign(paths.size(), 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (taskOf[i] != kAlone) (*order)[tasks[taskOf[i]].end++] = i;
  }
  for (size_t i = 0; i < paths.size(); ++i) {
    if (taskOf[i] != kAlone) continue;
    if (tasks.empty() || tasks.back().directoryLength != 0 ||
        tasks.back().end - tasks.back().begin == kPathsPerSearchTask) {
      tasks.push_back(Task{0, place, place});
    }
    (*order)[tasks.back().end++] = i;
    ++place;
  }
  return tasks;
}

void PresenceCheck::RunTask(const std::vector<const char*>& paths, const size_t* order,
                            const Task& task, char* answers) {
  try {
    if (task.directoryLength != 0) {
      const char* first = paths[order[task.begin]];
      std::string pattern = std::string(first, task.directoryLength) + kEveryEntry;
      std::unordered_set<std::string> names;
      FindData entry;
      FindHandle* search = Env::Default()->FindFirst(pattern.c_str(), &entry);
      if (search != nullptr) {
        do {
          names.emplace(entry.cFileName, strnlen(entry.cFileName, sizeof(entry.cFileName)));
          // A search matches short names as well; the build lists a document under its
          // short name when the code page cannot spell its long one.
          size_t shortLength = strnlen(entry.cAlternateFileName, sizeof(entry.cAlternateFileName));
          if (shortLength != 0) names.emplace(entry.cAlternateFileName, shortLength);
        } while (Env::Default()->FindNext(search, &entry));
        Env::Default()->FindClose(search);
      }
      // An entry of exactly this name is what the search for the path would find. Any
      // other answer (another case, a listing that failed) is left to the search itself.
      for (size_t k = task.begin; k < task.end; ++k) {
        const char* path = paths[order[k]];
        answers[order[k]] = names.count(path + task.directoryLength) != 0 || FileSearchFinds(path);
      }
      return;
    }
  } catch (const std::bad_alloc&) {
    // Out of memory for the listing: each path is searched for on its own.
  }
  for (size_t k = task.begin; k < task.end; ++k)
    answers[order[k]] = FileSearchFinds(paths[order[k]]);
}

void PresenceCheck::Check(const std::vector<const char*>& paths, std::vector<bool>* exists) const {
  exists->assign(paths.size(), false);
  std::vector<char> answers(paths.size(), 0);
  std::vector<Task> tasks;
  std::vector<size_t> order;
  try {
    tasks = PlanTasks(paths, &order);
  } catch (const std::bad_alloc&) {
    for (size_t i = 0; i < paths.size(); ++i) (*exists)[i] = FileSearchFinds(paths[i]);
    return;
  }
  std::atomic<size_t> next(0);
  auto work = [&]() {
    for (size_t t = next++; t < tasks.size(); t = next++)
      RunTask(paths, order.data(), tasks[t], answers.data());
  };
  // The calling thread works as well; a helper that cannot be started leaves its share to
  // the others.
  size_t helpers = std::min(kMaxHelpers, tasks.size() / kTasksPerHelper);
  std::vector<std::thread> threads;
  for (size_t n = 0; n < helpers; ++n) {
    try {
      threads.emplace_back(work);
    } catch (const std::exception&) {
      break;
    }
  }
  work();
  for (std::thread& thread : threads) thread.join();
  for (size_t i = 0; i < paths.size(); ++i) (*exists)[i] = answers[i] != 0;
}

#ifdef _WIN32
// Each file search has a fixed cost (about a quarter of a millisecond under Wine) that
// dwarfs the entries of a listing: two documents of one directory pay for its listing.
const size_t PresenceCheck::kPlatformListingThreshold = 2;
#else
// The native stand-in describes every entry of a listing with a file status call of its
// own, so a listing costs at least as much as the searches it would save.
const size_t PresenceCheck::kPlatformListingThreshold = SIZE_MAX;
#endif

}  // namespace quorbix
