// The stand-in for Word's automation object that the Word reader's tests run
// against: a COM DLL in the Windows build (word_standin.cpp), an object behind
// the platform's Word seam in the native build (native_word_standin.h). Both
// answer the calls the reader makes, serve each document's bytes as its ANSI
// text, count what they were asked to do and keep a log of the calls, one line
// each, in the order made:
//   start                          Word was started
//   AutomationSecurity <value>     Application.AutomationSecurity was set
//   DisplayAlerts <value>          Application.DisplayAlerts was set
//   Open <file name>[ PasswordDocument][ WritePasswordDocument]
//                                  Documents.Open, with the password arguments given
//   Text                           the text of a document's content was asked for
//   Close                          Document.Close
//   Quit                           Application.Quit
// Tests reach the DLL's state through the functions below (LoadLibrary,
// GetProcAddress on the same DLL that the class was created from).
#pragma once

// The class registered as "Word.Application" while a test runs.
#define QUORBIX_WORD_STANDIN_CLSID "{6F17679C-D56E-430F-BB44-25EC532312B4}"
#define QUORBIX_WORD_STANDIN_CLSID_W L"{6F17679C-D56E-430F-BB44-25EC532312B4}"

struct WordStandinCounters {
  long starts;     // application objects created
  long opens;      // documents opened
  long closes;     // documents closed
  long quits;      // quit requests
  long live;       // objects handed out and not yet released
  long macrosRun;  // auto macros of marked documents that ran on opening
  long prompts;    // password prompts Word would have shown (and waited on)
};

// What a document marked by name is like.
enum WordStandinMark {
  kStandinRefused = 1,        // Open fails
  kStandinPassword = 2,       // opens only with PasswordDocument kStandinPasswordText
  kStandinWritePassword = 4,  // opens only with WritePasswordDocument kStandinPasswordText
  kStandinAutoMacro = 8,      // its macro runs on opening unless macros are force-disabled
};
#define QUORBIX_WORD_STANDIN_PASSWORD "secret"
// Without a password argument a protected document makes Word prompt for one: the
// stand-in counts the prompt and then fails the Open as a user's cancel would.

// How the stand-in takes the two application settings.
enum WordStandinSettings {
  kStandinSettingsTaken = 0,
  kStandinSettingsUnknown = 1,  // no such properties (an old Word): their names are unknown
  kStandinSettingsRefused = 2,  // the properties exist but refuse every value
};

#ifdef _WIN32
// Zeroes every counter except live, empties the log, forgets the marks and takes the
// settings again.
typedef void(__stdcall* WordStandinResetFunction)();
// Fills *counters.
typedef void(__stdcall* WordStandinCountsFunction)(WordStandinCounters* counters);
// Marks documents whose file name (no directory) is name, ASCII case ignored, with the
// WordStandinMark bits in marks (0 unmarks).
typedef void(__stdcall* WordStandinMarkFunction)(const char* name, int marks);
// Sets how the settings are taken (a WordStandinSettings value).
typedef void(__stdcall* WordStandinSettingsFunction)(int settings);
// Copies the log, zero-terminated and cut to size bytes, into buffer; returns its length.
typedef int(__stdcall* WordStandinLogFunction)(char* buffer, int size);

#define QUORBIX_WORD_STANDIN_RESET "WordStandinReset"
#define QUORBIX_WORD_STANDIN_COUNTS "WordStandinCounts"
#define QUORBIX_WORD_STANDIN_MARK "WordStandinMark"
#define QUORBIX_WORD_STANDIN_SETTINGS "WordStandinSettings"
#define QUORBIX_WORD_STANDIN_LOG "WordStandinLog"
#endif
