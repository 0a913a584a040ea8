#include "engine/search/presence_check.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "engine/platform/ascii_case.h"
#include "engine/platform/env.h"
#include "engine/platform/thread_error_mode.h"
#include "engine/platform/thread_group.h"

namespace quorbix {

namespace {

constexpr const char kEveryEntry[] = "*.*";

// Paths asked about one by one are handed out a few at a time: attribute queries cost
// little each, searches more than ten times as much (a directory handle each).
constexpr size_t kPathsPerProbeTask = 64;
constexpr size_t kPathsPerSearchTask = 4;
// The cost of each method in attribute queries, for deciding how many threads pay off.
constexpr size_t kSearchCost = 16;
constexpr size_t kListingCost = 24;
// A thread is started only for at least this much work of its own: starting it costs
// about as much as this many attribute queries.
constexpr size_t kWorkPerThread = 96;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Characters that a file search reads as wildcards or that a path cannot hold in a name:
// a name with one of them may match other entries, or none, where a listing or an
// attribute query would not.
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

// A UNC path (a share, or the device and long-path forms that start the same way): never
// a local drive, and not what the attribute query reads as a search would.
bool IsUncPath(const char* path) { return IsSeparator(path[0]) && IsSeparator(path[1]); }

// The length of the drive root at the start of path: "C:" with its separator, a lone
// separator, a UNC share with the separator after it; 0 for a path relative to the
// current directory.
size_t RootLength(const char* path) {
  if (path[0] != '\0' && path[1] == ':') return IsSeparator(path[2]) ? 3 : 2;
  if (!IsUncPath(path)) return IsSeparator(path[0]) ? 1 : 0;
  size_t at = 2;
  for (int part = 0; part < 2 && path[at] != '\0'; ++part) {
    while (path[at] != '\0' && !IsSeparator(path[at])) ++at;
    if (path[at] != '\0') ++at;
  }
  return at;
}

// The drives of one check: whether each answers, asked of all of them at once so that
// the dead ones cost one bound together, and the kind of each that does, asked when first
// needed.
class Drives {
 public:
  explicit Drives(Env* env) : env_(env) {}

  // Asks every drive of paths whether it answers within withinMs.
  void AskAll(const std::vector<const char*>& paths, uint32_t withinMs) {
    for (const char* path : paths) {
      if (path != nullptr && Find(path) == nullptr) known_.push_back(Known{RootOf(path)});
    }
    for (size_t first = 0; first < known_.size(); first += PresenceCheck::kDrivesAskedAtOnce) {
      const size_t end = std::min(known_.size(), first + PresenceCheck::kDrivesAskedAtOnce);
      ThreadGroup askers;
      for (size_t k = first; k < end; ++k) {
        auto ask = [this, k, withinMs]() { Ask(env_, &known_[k], withinMs); };
        if (!askers.Start(ask)) ask();
      }
      askers.JoinAll();
    }
  }

  // Whether the drive of path answered; a drive not asked about is taken to answer.
  bool Answers(const char* path) {
    const Known* known = Find(path);
    return known == nullptr || known->answers;
  }

  bool IsRemote(const char* path) {
    if (IsUncPath(path)) return true;
    Known* known = Find(path);
    if (known == nullptr) {
      known_.push_back(Known{RootOf(path)});
      known = &known_.back();
    }
    if (!known->kindKnown) {
      known->kind = env_->DriveKindOf(known->root.c_str());
      known->kindKnown = true;
    }
    return known->kind == DriveKind::kRemote;
  }

 private:
  struct Known {
    std::string root;
    bool answers = true;
    bool kindKnown = false;
    DriveKind kind = DriveKind::kLocal;
  };

  static std::string RootOf(const char* path) { return std::string(path, RootLength(path)); }

  static void Ask(Env* env, Known* drive, uint32_t withinMs) {
    ScopedThreadErrorMode noErrorBoxes;
    drive->answers = env->DriveAnswers(drive->root.c_str(), withinMs);
  }

  Known* Find(const char* path) {
    const size_t length = RootLength(path);
    for (Known& known : known_) {
      // Drive letters in either case are one drive.
      if (known.root.size() == length && CompareAsciiNoCase(known.root.data(), path, length) == 0) {
        return &known;
      }
    }
    return nullptr;
  }

  Env* env_;  // not owned
  std::vector<Known> known_;
};

// Whether the attribute query's answer for path is the search's; when it cannot tell,
// the search answers.
bool ProbeFinds(Env* env, const char* path) {
  switch (env->ProbePath(path)) {
    case PathProbe::kFound:
      return true;
    case PathProbe::kMissing:
      return false;
    case PathProbe::kUnsure:
      break;
  }
  return FileSearchFinds(env, path);
}

size_t ThreadsAvailable() {
  size_t processors = ProcessorsAvailable();
  return std::max<size_t>(1, std::min(PresenceCheck::kMaxThreads, processors));
}

}  // namespace

bool FileSearchFinds(Env* env, const char* path) {
  if (path == nullptr) return false;
  FindData found;
  FindHandle* search = env->FindFirst(path, &found);
  if (search == nullptr) return false;
  env->FindClose(search);
  return true;
}

size_t PresenceCheck::PlainNameOffset(const char* path) {
  const char* separator = nullptr;
  for (const char* p = path; *p != '\0'; ++p) {
    if (*p == kPathSeparator) separator = p;
  }
  if (separator == nullptr || separator == path) return 0;
  const char* name = separator + 1;
  size_t length = strlen(name);
  // Path rules drop a name's trailing dots and spaces, and a search reads a trailing dot
  // as part of its pattern; leading spaces are kept off the fast paths as well, as are
  // "." and "..".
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
                                                          std::vector<size_t>* order,
                                                          size_t* work) const {
  // Each path's method, and for one in a listed directory the task of that directory.
  constexpr size_t kNoTask = SIZE_MAX;
  std::vector<Method> methods(paths.size(), Method::kSearch);
  std::vector<size_t> directoryLengths(paths.size(), 0);
  std::vector<size_t> taskOf(paths.size(), kNoTask);
  std::vector<Task> tasks;
  Drives drives(env_);
  drives.AskAll(paths, kDriveAnswerMs);
  std::unordered_map<std::string, size_t> documentsIn;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (paths[i] == nullptr) continue;
    if (!drives.Answers(paths[i])) {
      methods[i] = Method::kNotAsked;
      continue;
    }
    directoryLengths[i] = PlainNameOffset(paths[i]);
    if (directoryLengths[i] == 0) continue;
    if (!drives.IsRemote(paths[i])) {
      methods[i] = Method::kProbe;
    } else if (listingThreshold_ != SIZE_MAX) {
      methods[i] = Method::kListing;
      ++documentsIn[std::string(paths[i], directoryLengths[i])];
    }
  }
  std::unordered_map<std::string, size_t> taskOfDirectory;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (methods[i] != Method::kListing) continue;
    std::string directory(paths[i], directoryLengths[i]);
    if (documentsIn[directory] < listingThreshold_) {
      methods[i] = Method::kSearch;
      continue;
    }
    auto inserted = taskOfDirectory.emplace(directory, tasks.size());
    if (inserted.second) tasks.push_back(Task{Method::kListing, directoryLengths[i], 0, 0});
    taskOf[i] = inserted.first->second;
    ++tasks[taskOf[i]].end;  // a count until the places are known
  }
  size_t place = 0;
  for (Task& task : tasks) {
    size_t members = task.end;
    task.begin = task.end = place;
    place += members;
  }
  *work = tasks.size() * kListingCost;
  order->assign(paths.size(), 0);
  for (size_t i = 0; i < paths.size(); ++i) {
    if (taskOf[i] != kNoTask) (*order)[tasks[taskOf[i]].end++] = i;
  }
  // Then the searches, the dearer ones, and the attribute queries last, so that the
  // threads that finish early share what is left in small pieces.
  for (Method method : {Method::kSearch, Method::kProbe}) {
    const size_t perTask = method == Method::kSearch ? kPathsPerSearchTask : kPathsPerProbeTask;
    for (size_t i = 0; i < paths.size(); ++i) {
      if (methods[i] != method || taskOf[i] != kNoTask) continue;
      if (tasks.empty() || tasks.back().method != method ||
          tasks.back().end - tasks.back().begin == perTask) {
        tasks.push_back(Task{method, 0, place, place});
      }
      (*order)[tasks.back().end++] = i;
      ++place;
      *work += method == Method::kSearch ? kSearchCost : 1;
    }
  }
  return tasks;
}

void PresenceCheck::RunTask(Env* env, const std::vector<const char*>& paths, const size_t* order,
                            const Task& task, char* answers) {
  if (task.method == Method::kProbe) {
    for (size_t k = task.begin; k < task.end; ++k)
      answers[order[k]] = ProbeFinds(env, paths[order[k]]);
    return;
  }
  try {
    if (task.method == Method::kListing) {
      const char* first = paths[order[task.begin]];
      std::string pattern = std::string(first, task.directoryLength) + kEveryEntry;
      std::unordered_set<std::string> names;
      FindData entry;
      FindHandle* search = env->FindFirst(pattern.c_str(), &entry);
      if (search != nullptr) {
        do {
          // A name the code page cannot spell is listed with '?' for what it lacks: it
          // vouches for no path, and its short name is the one a search can meet.
          size_t length = strnlen(entry.cFileName, sizeof(entry.cFileName));
          if (memchr(entry.cFileName, '?', length) == nullptr)
            names.emplace(entry.cFileName, length);
          size_t shortLength = strnlen(entry.cAlternateFileName, sizeof(entry.cAlternateFileName));
          if (shortLength != 0 && memchr(entry.cAlternateFileName, '?', shortLength) == nullptr) {
            names.emplace(entry.cAlternateFileName, shortLength);
          }
        } while (env->FindNext(search, &entry));
        env->FindClose(search);
      }
      // An entry of exactly this name is what the search for the path would find. Any
      // other answer (another case, a listing that failed) is left to the search itself.
      for (size_t k = task.begin; k < task.end; ++k) {
        const char* path = paths[order[k]];
        answers[order[k]] =
            names.count(path + task.directoryLength) != 0 || FileSearchFinds(env, path);
      }
      return;
    }
  } catch (const std::bad_alloc&) {
    // Out of memory for the listing: each path is searched for on its own.
  }
  for (size_t k = task.begin; k < task.end; ++k)
    answers[order[k]] = FileSearchFinds(env, paths[order[k]]);
}

void PresenceCheck::Check(const std::vector<const char*>& paths, std::vector<bool>* exists) const {
  ScopedThreadErrorMode noErrorBoxes;
  exists->assign(paths.size(), false);
  std::vector<char> answers(paths.size(), 0);
  std::vector<Task> tasks;
  std::vector<size_t> order;
  size_t work = 0;
  try {
    tasks = PlanTasks(paths, &order, &work);
  } catch (const std::bad_alloc&) {
    for (size_t i = 0; i < paths.size(); ++i) (*exists)[i] = FileSearchFinds(env_, paths[i]);
    return;
  }
  std::atomic<size_t> next(0);
  auto run = [&]() {
    ScopedThreadErrorMode noErrorBoxes;
    for (size_t t = next++; t < tasks.size(); t = next++)
      RunTask(env_, paths, order.data(), tasks[t], answers.data());
  };
  // The calling thread works as well; a helper that cannot be started leaves its share to
  // the others.
  size_t helpers = std::min({ThreadsAvailable() - 1, work / kWorkPerThread, tasks.size()});
  ThreadGroup threads;
  for (size_t n = 0; n < helpers; ++n) {
    if (!threads.Start(run)) break;
  }
  run();
  threads.JoinAll();
  for (size_t i = 0; i < paths.size(); ++i) (*exists)[i] = answers[i] != 0;
}

#ifdef _WIN32
// Each file search has a fixed cost (about a quarter of a millisecond under Wine, a round
// trip on a network drive) that dwarfs the entries of a listing: two documents of one
// directory pay for its listing.
const size_t PresenceCheck::kPlatformListingThreshold = 2;
#else
// The native stand-in describes every entry of a listing with a file status call of its
// own, so a listing costs at least as much as the searches it would save.
const size_t PresenceCheck::kPlatformListingThreshold = SIZE_MAX;
#endif

}  // namespace quorbix
