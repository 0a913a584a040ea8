// Microsoft Word's automation object ("Word.Application") as the Word reader uses
// it: start Word, make it safe for outside documents, open a document, take its
// text, close it, quit. The Windows implementation makes the dispatch calls
// (word_automation_win32.cpp); elsewhere there is no Word, and tests install an
// equivalent of their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quorbix {

// Application.AutomationSecurity: no macro of an opened document runs.
constexpr int32_t kMsoAutomationSecurityForceDisable = 3;
// Application.DisplayAlerts: no message box waits for a click.
constexpr int32_t kWdAlertsNone = 0;
// WdSaveOptions for Document.Close and Application.Quit: close without saving, no prompt.
constexpr int32_t kWdDoNotSaveChanges = 0;

// A value given to Word for one parameter of a call: left out (Word's default applies),
// a truth value, a number or a text in the ANSI code page.
struct WordValue {
  enum Kind { kLeftOut, kBoolean, kNumber, kText };

  static WordValue Boolean(bool value) { return WordValue{kBoolean, value ? 1 : 0, nullptr}; }
  static WordValue Number(int32_t value) { return WordValue{kNumber, value, nullptr}; }
  static WordValue Text(const char* value) { return WordValue{kText, 0, value}; }

  Kind kind = kLeftOut;
  int32_t number = 0;          // kBoolean: 0 or 1
  const char* text = nullptr;  // kText: borrowed for the call
};

// The parameters of Documents.Open, at their positions in Word's type library (Word 2003
// and later). The sixteenth, XMLTransform, is never given.
enum WordOpenParameter {
  kOpenFileName,
  kOpenConfirmConversions,
  kOpenReadOnly,
  kOpenAddToRecentFiles,
  kOpenPasswordDocument,
  kOpenPasswordTemplate,
  kOpenRevert,
  kOpenWritePasswordDocument,
  kOpenWritePasswordTemplate,
  kOpenFormat,
  kOpenEncoding,
  kOpenVisible,
  kOpenOpenAndRepair,
  kOpenDocumentDirection,
  kOpenNoEncodingDialog,
  kOpenParameterCount
};

// Documents.Open's arguments by parameter; FileName is a text, the rest may be left out.
struct WordOpenArguments {
  WordValue values[kOpenParameterCount];
};

// A document opened in Word.
class WordDocument {
 public:
  // Releases the document object; the document stays open in Word unless Close ran.
  virtual ~WordDocument();

  // Document.Content.Text converted to the ANSI code page; false when it cannot be had.
  virtual bool GetText(std::string* text) = 0;
  // Document.Close with SaveChanges saveChanges (a WdSaveOptions value), the other optional
  // arguments left out; false when Word refuses.
  virtual bool Close(int32_t saveChanges) = 0;
};

// A running Word.
class WordApplication {
 public:
  // Releases the application object (Quit is the caller's to ask first).
  virtual ~WordApplication();

  // Sets Application.AutomationSecurity; false when this Word has no such property or
  // refuses the value.
  virtual bool SetAutomationSecurity(int32_t value) = 0;
  // Sets Application.DisplayAlerts; false when refused.
  virtual bool SetDisplayAlerts(int32_t value) = 0;
  // Documents.OpenNoRepairDialog where this Word has it (looked up by name: Word 2007 and
  // later), else Documents.Open, with arguments, positionally, the trailing left-out ones not
  // passed. The document, owned by the caller, or null when Word refuses it. A document
  // that was open in this Word already is handed back as it is.
  virtual std::unique_ptr<WordDocument> Open(const WordOpenArguments& arguments) = 0;
  // Documents.Count into *count: how many documents this Word holds open, whoever opened
  // them; false when it cannot be had.
  virtual bool CountDocuments(int32_t* count) = 0;
  // Application.Quit with SaveChanges saveChanges (a WdSaveOptions value), the other
  // optional arguments left out; false when refused.
  virtual bool Quit(int32_t saveChanges) = 0;
  // How many calls to this Word, its documents included, Word did not answer: given up
  // while it stayed busy, cancelled after kWordCallCancelMs, or lost with its process.
  // A call Word answered with a refusal (a damaged document, a wrong argument) is not one.
  virtual int UnansweredCalls() const = 0;
  // Makes the destruction of this object, once it has released Word, wait up to
  // kWordExitWaitMs for the process that Start launched to end, and end it when it has
  // not. A Word that this Start did not launch, or that cannot be told apart, is left alone.
  virtual void EndProcessOnRelease() = 0;
};

// A call that Word accepted and has not answered after this long is cancelled: a dialog
// that nobody can see holds it (repairing a file, a sign-in, a first run).
constexpr uint32_t kWordCallCancelMs = 60000;
// A Word whose call stays unanswered this long after its cancel is ended: cancelling is
// only a request, and a call that never returns would hold the build for good.
constexpr uint32_t kWordCallEndProcessMs = 90000;
// How long a Word told to go may take to end its process before it is ended.
constexpr uint32_t kWordExitWaitMs = 10000;

class WordAutomation {
 public:
  virtual ~WordAutomation();

  // The platform's Word unless a test installed another.
  static WordAutomation* Default();
  // Makes automation the one Default() returns (tests only); null restores the
  // platform's. automation stays owned by the caller and must outlive its installation.
  static void SetDefaultForTesting(WordAutomation* automation);

  // Starts the class registered as "Word.Application" and puts it in the running state;
  // null when there is none or it cannot be started. Owned by the caller. On Windows, until
  // the application is destroyed, the calling thread's calls that Word turns away while
  // busy are tried again for a while (word_automation_retry_win32.h), and a call that Word
  // holds longer than kWordCallCancelMs is cancelled (word_call_watch_win32.h).
  virtual std::unique_ptr<WordApplication> Start() = 0;
};

}  // namespace quorbix
