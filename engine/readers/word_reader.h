// Reader of Word documents through Microsoft Word's automation object (reached
// through engine/platform/word_automation.h). Word is started at most once per
// reader, at its first document, and told to quit when the reader is destroyed.
// Without Word every document is refused.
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

  WordReader() = default;
  // Asks Word to quit, without saving anything, when this reader started it.
  ~WordReader() override;

  // Documents.Open's arguments for the document at path: read only, invisible, kept out of
  // the recent documents, with no dialog, and kNoPassword for both passwords.
  static WordOpenArguments OpenArguments(const char* path);

  // Loads the whole text of the document through Word and closes it there without saving
  // (also when the text could not be had); 1 when it cannot be had.
  int OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Empties the text.
  int CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

 private:
  // Starts Word and makes it safe for outside documents: no macros, no message boxes.
  void StartWord();

  std::string text_;
  uint32_t textLength_ = 0;
  uint32_t readPosition_ = 0;
  std::unique_ptr<WordApplication> application_;
  bool started_ = false;
};

}  // namespace quorbix
