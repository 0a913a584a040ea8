// The text rules of the main window's search flow: cleaning a typed query,
// refusing what the engine cannot hold, and putting a proposed word in place of
// a missing one. Strings are 8-bit text in the ANSI code page, as the query box holds it.
#pragma once

#include <string>

namespace quorbix {

// What the engine can hold of one query: words of at most 255 characters, at most 64 words.
constexpr size_t kMaxQueryWordLength = 255;
constexpr size_t kMaxQueryWords = 64;

// text without its leading and trailing space characters (tabs and the rest stay).
std::string TrimSpaces(const std::string& text);

// text in lower case by the system's rules for the ANSI code page (accented letters too).
std::string LowerCase(const std::string& text);

// The query as it goes to the engine: trimmed of spaces, then every punctuation separator
// replaced by a space; no trimming follows, so a separator at either end leaves a space.
std::string CleanQuery(const std::string& typed);

// Why the engine cannot take the cleaned query whole, in words for the user: it names the
// first over-long word or gives the number of words. Empty when the query fits.
std::string QueryRefusal(const std::string& query);

// query with every space-separated word that equals missingWord in any letter case replaced
// by proposal; runs of spaces collapse to one and the ends are trimmed.
std::string ReplaceMissingWord(const std::string& query, const std::string& missingWord,
                               const std::string& proposal);

}  // namespace quorbix
