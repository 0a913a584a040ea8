// The search's existence check on its own: its answers against a search for each path
// alone, and the threads it may use.
#include "engine/search/presence_check.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <sched.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/search/existence_reference.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

namespace fs = std::filesystem;

using testing::DriveKindEnv;
using testing::ReferenceFinds;
using testing::ScopedTempDir;
using testing::WriteFileBytes;

// The short name that the file system gave the entry at path, as a build may have listed
// it; empty when it has none.
std::string ShortNameOf(const fs::path& path) {
#ifdef _WIN32
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(path.wstring().c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return "";
  FindClose(search);
  return fs::path(found.cAlternateFileName).string();
#else
  (void)path;
  return "";
#endif
}

// Each answer of the check against a search for the path alone, for paths that a listing
// or an attribute query could get wrong: other case, wildcards, names the path rules
// change, devices, folders that are gone, a folder where a file was, short names, and
// names that the ANSI calls show as a look-alike of another file's; on a local drive and
// on a network drive, before and after the look-alike's neighbour is deleted.
TEST(PresenceCheckTest, AnswersAsASearchForEachPath) {
  ScopedTempDir docs;
  fs::create_directories(docs.File("sub"));
  std::string sub = docs.File("sub") + kPathSeparator;
  for (const char* name : {"Alpha.txt", "beta.TXT", "a long file name.html", "x1.txt", "x2.txt",
                           "arv.txt", "Lodz.txt"}) {
    ASSERT_TRUE(WriteFileBytes(sub + name, "x"));
  }
  fs::create_directories(sub + "folder.txt");
  // Through the wide calls: "\u0101rv.txt" (a with macron), which the ANSI calls list as
  // "arv.txt", and "\u0141\u00F3d\u017A.txt", listed as "L\u00F3dz.txt".
  const fs::path lookAlikes[] = {fs::u8path(sub) / fs::u8path(u8"\u0101rv.txt"),
                                 fs::u8path(sub) / fs::u8path(u8"\u0141\u00F3d\u017A.txt")};
  for (const fs::path& path : lookAlikes) {
    std::ofstream out(path, std::ios::binary);
    out << "look-alike";
    ASSERT_TRUE(out.good());
  }
  std::vector<std::string> paths = {sub + "Alpha.txt",
                                    sub + "alpha.txt",
                                    sub + "ALPHA.TXT",
                                    sub + "beta.txt",
                                    sub + "gone.txt",
                                    sub + "x?.txt",
                                    sub + "*.txt",
                                    sub + "x*",
                                    sub + "x<",
                                    sub + "x>.txt",
                                    sub + "\"x1.txt\"",
                                    sub + "Alpha.txt.",
                                    sub + "Alpha.txt ",
                                    sub + " Alpha.txt",
                                    sub + "Alpha.txt. .",
                                    sub + "nul",
                                    sub + "NUL.txt",
                                    sub + "con.txt",
                                    sub + "COM1",
                                    sub + "lpt9.txt",
                                    sub + "aux .log",
                                    sub + "conin$",
                                    sub + "prn.x.y",
                                    sub + "folder.txt",
                                    sub + "A LONG~1.HTM",
                                    sub + "ALONGF~1.HTM",
                                    sub + ".",
                                    sub + "..",
                                    sub,
                                    docs.File("sub"),
                                    docs.File("gone") + kPathSeparator + "x1.txt",
                                    sub + "x1.txt" + kPathSeparator + "y",
                                    sub + "a long file name.html",
                                    sub + "arv.txt",
                                    sub + "ARV.TXT",
                                    sub + "?rv.txt",
                                    sub +
                                        "L\xF3"
                                        "dz.txt",
                                    sub +
                                        "l\xF3"
                                        "dz.txt",
                                    sub + "Lodz.txt",
                                    sub + "\xE2rv.txt",
                                    sub + "\xC4\x81rv.txt"};
  for (const fs::path& path :
       {fs::path(sub + "a long file name.html"), lookAlikes[0], lookAlikes[1]}) {
    std::string shortName = ShortNameOf(path);
    if (shortName.empty()) continue;
    paths.push_back(sub + shortName);
    for (char& c : shortName) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    paths.push_back(sub + shortName);
  }
  std::vector<const char*> asked;
  for (const std::string& path : paths) asked.push_back(path.c_str());
  asked.push_back(nullptr);

  const size_t neighbour = std::find(paths.begin(), paths.end(), sub + "arv.txt") - paths.begin();
  DriveKindEnv drives;
  for (bool neighbourGone : {false, true}) {
    if (neighbourGone) {
      ASSERT_TRUE(fs::remove(sub + "arv.txt"));
      ASSERT_TRUE(fs::remove(sub + "Lodz.txt"));
    }
    for (bool remote : {false, true}) {
      drives.SetRemote(remote);
      for (size_t threshold : {size_t{1}, size_t{2}, SIZE_MAX}) {
        SCOPED_TRACE(std::string(remote ? "network" : "local") + " drive, threshold " +
                     std::to_string(threshold) + (neighbourGone ? ", neighbours gone" : ""));
        std::vector<bool> exists;
        drives.TakeProbeCount();
        PresenceCheck(&drives, threshold).Check(asked, &exists);
        // The attribute query answers on a local drive, and never on a network drive.
        EXPECT_EQ(drives.TakeProbeCount() != 0, !remote);
        ASSERT_EQ(exists.size(), asked.size());
        for (size_t i = 0; i < asked.size(); ++i) {
          SCOPED_TRACE(asked[i] != nullptr ? asked[i] : "(null)");
          EXPECT_EQ(exists[i], ReferenceFinds(asked[i]));
        }
        EXPECT_TRUE(exists[0]);
        EXPECT_FALSE(exists[4]);
        EXPECT_EQ(exists[neighbour], !neighbourGone);
      }
    }
  }
}

// The existence check's threads are bounded by the processors the process may run on: a
// search pinned to one core must not spread itself over threads that only take turns.
TEST(PresenceCheckTest, ProcessorsAvailableFollowTheProcessAffinity) {
  const unsigned all = ProcessorsAvailable();
  ASSERT_GE(all, 1u);
#ifdef _WIN32
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
  ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
  DWORD_PTR lowest = process & (~process + 1);
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), lowest));
  EXPECT_EQ(ProcessorsAvailable(), 1u);
  ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), process));
#else
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &saved)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  EXPECT_EQ(ProcessorsAvailable(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
#endif
  EXPECT_EQ(ProcessorsAvailable(), all);
}

}  // namespace
}  // namespace quorbix
