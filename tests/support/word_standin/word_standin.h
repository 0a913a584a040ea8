// The stand-in for Word's automation object that the Word reader's tests run
// against. It answers the dispatch calls the reader makes, serves each
// document's bytes as its ANSI text, and counts what it was asked to do; tests
// reach its counters through the functions below (LoadLibrary, GetProcAddress
// on the same DLL that the class was created from).
#pragma once

// The class registered as "Word.Application" while a test runs.
#define QUORBIX_WORD_STANDIN_CLSID "{6F17679C-D56E-430F-BB44-25EC532312B4}"
#define QUORBIX_WORD_STANDIN_CLSID_W L"{6F17679C-D56E-430F-BB44-25EC532312B4}"

struct WordStandinCounters {
  long starts;  // application objects created
  long opens;   // documents opened
  long closes;  // documents closed
  long quits;   // quit requests
  long live;    // objects handed out and not yet released
};

// Zeroes every counter except live and forgets the file that Open refuses.
typedef void(__stdcall* WordStandinResetFunction)();
// Fills *counters.
typedef void(__stdcall* WordStandinCountsFunction)(WordStandinCounters* counters);
// Makes Open fail for documents whose file name (no directory) is name, ASCII case
// ignored; null or "" lets every readable file open again.
typedef void(__stdcall* WordStandinFailOpenFunction)(const char* name);

#define QUORBIX_WORD_STANDIN_RESET "WordStandinReset"
#define QUORBIX_WORD_STANDIN_COUNTS "WordStandinCounts"
#define QUORBIX_WORD_STANDIN_FAIL_OPEN "WordStandinFailOpen"
