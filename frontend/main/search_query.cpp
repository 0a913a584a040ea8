#include "frontend/main/search_query.h"

#include <windows.h>

#include <vector>

namespace quorbix {

namespace {

// The separators that a query's words are split at, in the order they are replaced.
// 0x92 is the right single quotation mark (U+2019) of Windows-1252.
constexpr char kSeparators[] = {'\'', '\x92', '`', '.', ',', '=', '"', '!', '?', '#',
                                '(',  ')',    '[', ']', '<', '>', '*', ';', '_', '\\',
                                '/',  '{',    '}', '%', ':', '+', '-', '|', '&'};
static_assert(sizeof(kSeparators) == 29, "one entry per separator");

}  // namespace

std::string TrimSpaces(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

std::string LowerCase(const std::string& text) {
  std::string lower = text;
  if (!lower.empty()) CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
  return lower;
}

std::string CleanQuery(const std::string& typed) {
  std::string query = TrimSpaces(typed);
  for (char separator : kSeparators) {
    for (char& c : query) {
      if (c == separator) c = ' ';
    }
  }
  return query;
}

namespace {

// The words of query as the engine splits it: at every space, empty parts left out.
std::vector<std::string> QueryWords(const std::string& query) {
  std::vector<std::string> words;
  size_t start = 0;
  while (start <= query.size()) {
    size_t end = query.find(' ', start);
    if (end == std::string::npos) end = query.size();
    if (end > start) words.push_back(query.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// A word short enough for a message box: its beginning and an ellipsis when it is long.
std::string Shortened(const std::string& word) {
  constexpr size_t kShown = 40;
  return word.size() <= kShown ? word : word.substr(0, kShown) + "...";
}

}  // namespace

std::string QueryRefusal(const std::string& query) {
  const std::vector<std::string> words = QueryWords(query);
  for (const std::string& word : words) {
    if (word.size() > kMaxQueryWordLength) {
      return "The search word '" + Shortened(word) + "' is too long: it has " +
             std::to_string(word.size()) + " characters, and a search word may have at most " +
             std::to_string(kMaxQueryWordLength) + ".";
    }
  }
  if (words.size() > kMaxQueryWords) {
    return "The search has " + std::to_string(words.size()) +
           " words, and a search may have at most " + std::to_string(kMaxQueryWords) +
           ". Please leave some of them out.";
  }
  return std::string();
}

std::string ReplaceMissingWord(const std::string& query, const std::string& missingWord,
                               const std::string& proposal) {
  const std::string missing = LowerCase(missingWord);
  std::string rebuilt;
  for (const std::string& part : QueryWords(query)) {
    rebuilt += (LowerCase(part) == missing ? proposal : part) + " ";
  }
  return TrimSpaces(rebuilt);
}

}  // namespace quorbix
