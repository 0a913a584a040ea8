#include "tests/e2e/test_corpus.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/e2e/window_query.h"

namespace quorbix {
namespace e2e {

namespace {

// Plenty of plain documents, so that the build lasts long enough for its counters to be
// seen rising.
constexpr int kFillerFolders = 10;
// Ten folders of 40 files make 400 filler documents.
constexpr int kFillerPerFolder = 40;

const char* const kFillerWords[] = {"meadow", "weather", "sheep",  "orchard", "river",
                                    "market", "bridge",  "garden", "window",  "candle",
                                    "ferry",  "light",   "stone",  "field",   "barrel"};

bool WriteFile(const std::wstring& path, const std::string& text) {
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool ok = fwrite(text.data(), 1, text.size(), out) == text.size();
  return fclose(out) == 0 && ok;
}

// The extension is appended as given, so it can also end a folder path: L"notes", 7 and L".txt"
// give notes_007.txt, while L"filler", 3 and L"\\" give filler_003 with its backslash. The result
// has to fit in 63 characters.
std::wstring Numbered(const std::wstring& stem, int n, const wchar_t* extension) {
  wchar_t name[64];
  swprintf(name, 64, L"%ls_%03d%ls", stem.c_str(), n, extension);
  return name;
}

std::string HtmlPage(const std::string& title, const std::string& body) {
  return "<html><head><title>" + title + "</title></head><body><p>" + body +
         "</p></body></html>\r\n";
}

}  // namespace

int WriteTestCorpus(const std::wstring& root) {
  int written = 0;
  const std::wstring harbour = root + L"harbour\\";
  const std::wstring lighthouse = root + L"lighthouse\\";
  if (!CreateDirectoryW(harbour.c_str(), nullptr) ||
      !CreateDirectoryW(lighthouse.c_str(), nullptr)) {
    return -1;
  }
  for (int n = 1; n <= 40; ++n) {
    const std::string text = "Notes " + std::to_string(n) +
                             " from the harbour office. The tide came in at " +
                             std::to_string(n % 12 + 1) + " o'clock.\r\n";
    if (!WriteFile(harbour + Numbered(L"notes", n, L".txt"), text)) return -1;
    ++written;
  }
  for (int n = 1; n <= 5; ++n) {
    const std::string page = HtmlPage("Harbour plan " + std::to_string(n),
                                      "Boats moored in the harbour &amp; the quay.");
    if (!WriteFile(harbour + Numbered(L"plan", n, L".htm"), page)) return -1;
    ++written;
  }
  // A program beside the document whose name begins with the program's: the program is
  // never indexed, never opened.
  if (!WriteFile(harbour + L"invoice.exe", "MZ") ||
      !WriteFile(harbour + kPlantedDocument, "Receipt and " + Narrow(kPlantedWord) + ".\r\n")) {
    return -1;
  }
  ++written;
  // Passed over, and counted so on the wizard's last page; never a hit.
  if (!WriteFile(root + kOversizeDocument, std::string(3 * 1024 * 1024 + 1, 'x'))) return -1;
  // Would add a hit if Word documents were indexed.
  if (!WriteFile(harbour + L"memo.doc", "harbour memo\r\n")) return -1;
  for (int n = 1; n <= kSuggestedWordHits; ++n) {
    const std::string page =
        HtmlPage("Keeper " + std::to_string(n),
                 "The lighthouse keeper wrote page " + std::to_string(n) + ".");
    if (!WriteFile(lighthouse + Numbered(L"keeper", n, L".htm"), page)) return -1;
    ++written;
  }
  const int wordCount = static_cast<int>(sizeof(kFillerWords) / sizeof(kFillerWords[0]));
  for (int folder = 0; folder < kFillerFolders; ++folder) {
    const std::wstring dir = root + Numbered(L"filler", folder, L"\\");
    if (!CreateDirectoryW(dir.c_str(), nullptr)) return -1;
    for (int n = 0; n < kFillerPerFolder; ++n) {
      const int k = folder * kFillerPerFolder + n;
      std::string text = "Filler document " + std::to_string(k) + ":";
      for (int w = 0; w < 12; ++w) {
        text += ' ';
        text += kFillerWords[(k * 7 + w * 3) % wordCount];
      }
      text += ".\r\n";
      if (!WriteFile(dir + Numbered(L"doc", n, L".txt"), text)) return -1;
      ++written;
    }
  }
  return written;
}

int WriteBulkDocuments(const std::wstring& folder, int copies) {
  if (copies < 1 || !CreateDirectoryW(folder.c_str(), nullptr)) return -1;
  // Words of three to nine letters from a small generator, so that the build has plenty to
  // count and the dictionary stays small.
  constexpr size_t kBytes = 2800000;  // below the 3 MiB of the largest indexed document
  // The searched word opens the text, so the first file and its links all contain it.
  std::string text = Narrow(kBulkWord);
  uint32_t state = 12345;
  // A linear congruential generator that wraps at 32 bits. Its low bits repeat after short
  // periods, which is why the caller shifts eight of them away.
  auto next = [&state] { return state = state * 1103515245u + 12345u; };
  while (text.size() < kBytes) {
    text += ' ';
    const uint32_t word = (next() >> 8) % 5000;  // one of 5000 words
    uint32_t letters = word;
    // The spelling depends on the word's number alone, so a repeated number repeats the same word.
    // Number 0 has three letters, with n = 3, 2, 1, and becomes "dcb".
    for (uint32_t n = 3 + word % 7; n > 0; --n, letters /= 7) {
      text += static_cast<char>('a' + (letters * 11 + n) % 26);
    }
  }
  const std::wstring first = folder + Numbered(L"bulk", 0, L".txt");
  if (!WriteFile(first, text)) return -1;
  for (int n = 1; n < copies; ++n) {
    // A hard link needs the same volume as its target, which sharing the folder ensures. With
    // copies = 1 the loop does not run.
    if (!CreateHardLinkW((folder + Numbered(L"bulk", n, L".txt")).c_str(), first.c_str(),
                         nullptr)) {
      return -1;
    }
  }
  return copies;
}

bool WriteCancelledDocuments(const std::wstring& folder) {
  if (!CreateDirectoryW(folder.c_str(), nullptr)) return false;
  for (int n = 0; n < kCancelledDocuments; ++n) {
    if (!WriteFile(folder + Numbered(L"airship", n, L".txt"),
                   "The " + Narrow(kCancelledWord) + " went over.\r\n")) {
      return false;
    }
  }
  return true;
}

}  // namespace e2e
}  // namespace quorbix
