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

// A document opened in Word.
class WordDocument {
 public:
  // Releases the document object; the document stays open in Word unless Close ran.
  virtual ~WordDocument();

  // Document.Content.Text converted to the ANSI code page; false when it cannot be had.
  virtual bool GetText(std::string* text) = 0;
  // Document.Close with its optional arguments left out; false when Word refuses.
  virtual bool Close() = 0;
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
  // Documents.Open for the file at path (ANSI) with PasswordDocument and
  // WritePasswordDocument both password (ANSI), every other optional argument left out.
  // The document, owned by the caller, or null when Word refuses it.
  virtual std::unique_ptr<WordDocument> Open(const char* path, const char* password) = 0;
  // Application.Quit with its optional arguments left out; false when refused.
  virtual bool Quit() = 0;
};

class WordAutomation {
 public:
  virtual ~WordAutomation();

  // The platform's Word unless a test installed another.
  static WordAutomation* Default();
  // Makes automation the one Default() returns (tests only); null restores the
  // platform's. automation stays owned by the caller and must outlive its installation.
  static void SetDefaultForTesting(WordAutomation* automation);

  // Starts the class registered as "Word.Application" and puts it in the running state;
  // null when there is none or it cannot be started. Owned by the caller.
  virtual std::unique_ptr<WordApplication> Start() = 0;
};

}  // namespace quorbix
