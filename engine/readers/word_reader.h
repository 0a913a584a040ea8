// Reader of Word documents through Microsoft Word's automation object (reached
// through engine/platform/word_automation.h). Word is started at most once per
// reader, at its first document, and told to quit when the reader is destroyed.
// Without Word every document is refused. The user may open documents in the same
// Word meanwhile (Word hands a double-clicked file to the running copy): the reader
// closes only the documents it opened, and a Word that holds others is let go, not
// quit. After kWordGiveUpAfter documents during which Word left a call unanswered
// (a dialog nobody sees, a Word that stays busy), Word is let go for the rest of the build.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/word_automation.h"
#include "engine/readers/document_reader.h"

namespace quorbix {

class WordReader : public DocumentReader {
 public:
  // The password offered for every document: one no user can type, so that a document
  // protected by a password is refused at once instead of waiting on a prompt.
  static constexpr const char kNoPassword[] = "\x01\x02\x03\x04\x05\x06\x07\x08";
  // Unanswered calls after which this reader refuses every further document at once, so
  // that a Word hung in a dialog costs a build two waits, not one per document.
  static constexpr int kWordGiveUpAfter = 2;

  WordReader() = default;
  // Asks Word to quit, without saving anything, when this reader started it and Word holds
  // no document of anyone else's; ends Word's process if it does not go.
  ~WordReader() override;

  // Documents.Open's arguments for the document at path: read only, invisible, kept out of
  // the recent documents, with no dialog, and kNoPassword for both passwords.
  static WordOpenArguments OpenArguments(const char* path);

  // Loads the whole text of the document through Word and, when this call opened it (Word's
  // document count grew), closes it there without saving, also when the text could not be
  // had; E_ENGINE_READ when it cannot be had or Word has been given up.
  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Empties the text; S_OK.
  HRESULT CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 private:
  // Starts Word and makes it safe for outside documents: no macros, no message boxes.
  void StartWord();
  // Opens, reads and (when this call opened it) closes the document at path; false when its
  // text cannot be had or Word left a call unanswered beyond unansweredBefore.
  bool ReadThroughWord(const char* path, int unansweredBefore, std::string* text);
  // Counts a document during which Word left calls unanswered (more than unansweredBefore),
  // and lets go of Word at the kWordGiveUpAfter-th.
  void CountWordFailure(int unansweredBefore);
  // Quits Word, or only releases it while it holds documents this reader did not open.
  void LetGoOfWord();

  std::string text_;
  size_t position_ = 0;
  std::unique_ptr<WordApplication> application_;
  bool started_ = false;
  // Documents this reader opened and could not close: they do not hold Word for anyone.
  int32_t leftOpen_ = 0;
  // Documents during which Word left a call unanswered.
  int wordFailures_ = 0;
};

}  // namespace quorbix
