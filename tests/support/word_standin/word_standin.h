// The stand-in for Word's automation object that the Word reader's tests run
// against: a COM DLL in the Windows build (word_standin.cpp), an object behind
// the platform's Word seam in the native build (native_word_standin.h). Both
// answer the calls the reader makes, serve each document's bytes as its ANSI
// text, count what they were asked to do and keep a log of the calls, one line
// each, in the order made:
//   start                          Word was started
//   AutomationSecurity <value>     Application.AutomationSecurity was set
//   DisplayAlerts <value>          Application.DisplayAlerts was set
//   Open <file name>[ <Name>:=<value>]...
//                                  Documents.Open, with every argument given after the
//                                  file name by its parameter's name in Word's list (so
//                                  an argument in the wrong place shows as the wrong name):
//                                  True/False, a number, or a text in single quotes
//   OpenNoRepairDialog <file name>[ <Name>:=<value>]...
//                                  Documents.OpenNoRepairDialog (same parameters), which
//                                  the stand-in has unless kStandinOptionWord2003 is set
//   Text                           the text of a document's content was asked for
//   Text refused                   ... and Word failed to give it
//   Close[ <Name>:=<value>]...     Document.Close
//   Quit[ <Name>:=<value>]...      Application.Quit
//   end process                    the reader asked for Word's process to be ended once
//                                  released (the native stand-in only)
//   cancelled after <n> ms         the caller gave up a call that Word kept turning away
//                                  as busy (WordStandinBusy), n ms after it began
// Tests reach the DLL's state through the functions below (LoadLibrary,
// GetProcAddress on the same DLL that the class was created from).
#pragma once

// The class registered as "Word.Application" while a test runs.
#define QUORBIX_WORD_STANDIN_CLSID "{6F17679C-D56E-430F-BB44-25EC532312B4}"
#define QUORBIX_WORD_STANDIN_CLSID_W L"{6F17679C-D56E-430F-BB44-25EC532312B4}"

struct WordStandinCounters {
  long starts;        // application objects created
  long opens;         // documents opened
  long closes;        // documents closed
  long quits;         // quit requests
  long live;          // objects handed out and not yet released
  long macrosRun;     // auto macros of marked documents that ran on opening
  long prompts;       // password prompts Word would have shown (and waited on)
  long rejections;    // tries of calls turned away as busy or refused (the DLL only)
  long cancels;       // calls the caller gave up after they were turned away
  long lastCancelMs;  // how long after it began the last one was given up
  long openNow;       // documents open in this Word now, the user's included
  long userLost;      // the user's documents open when Word quit (their edits lost)
  long unanswered;    // calls the native stand-in did not answer (kStandinTextBusy)
};

// What a document marked by name is like.
enum WordStandinMark {
  kStandinRefused = 1,        // Open fails
  kStandinPassword = 2,       // opens only with PasswordDocument kStandinPasswordText
  kStandinWritePassword = 4,  // opens only with WritePasswordDocument kStandinPasswordText
  kStandinAutoMacro = 8,      // its macro runs on opening unless macros are force-disabled
  kStandinTextRefused = 16,   // its text cannot be had: Range.Text fails
  kStandinTextBusy = 32,      // Word turns away Document.Content as busy, for good; the native
                              // stand-in leaves that call unanswered
};

// Options of the stand-in Word as a whole (WordStandinOptions).
enum WordStandinOption {
  kStandinOptionWord2003 = 1,  // no Documents.OpenNoRepairDialog (before Word 2007)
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
// Turns the next tries of calls away: calls of them in all, each answered with rejectType
// (SERVERCALL_RETRYLATER or SERVERCALL_REJECTED). A call turned away asks the caller's
// message filter, as COM does on Windows, whether and when to try again: the filter's
// waits count as time passed without being slept.
typedef void(__stdcall* WordStandinBusyFunction)(int calls, int rejectType);
// Opens the document named name (no directory) in Word as the user would, with unsaved
// edits: an Open of it hands back that same document.
typedef void(__stdcall* WordStandinUserOpensFunction)(const char* name);
// Sets the WordStandinOption bits.
typedef void(__stdcall* WordStandinOptionsFunction)(int options);

#define QUORBIX_WORD_STANDIN_RESET "WordStandinReset"
#define QUORBIX_WORD_STANDIN_COUNTS "WordStandinCounts"
#define QUORBIX_WORD_STANDIN_MARK "WordStandinMark"
#define QUORBIX_WORD_STANDIN_SETTINGS "WordStandinSettings"
#define QUORBIX_WORD_STANDIN_LOG "WordStandinLog"
#define QUORBIX_WORD_STANDIN_BUSY "WordStandinBusy"
#define QUORBIX_WORD_STANDIN_USER_OPENS "WordStandinUserOpens"
#define QUORBIX_WORD_STANDIN_OPTIONS "WordStandinOptions"
#endif
