#include "engine/readers/word_reader.h"

namespace quorbix {

constexpr const char WordReader::kNoPassword[];
constexpr int WordReader::kWordGiveUpAfter;

WordReader::~WordReader() {
  text_.clear();
  if (application_ != nullptr) LetGoOfWord();
}

void WordReader::LetGoOfWord() {
  int32_t open = 0;
  const bool counted = application_->CountDocuments(&open);
  if (counted && open > leftOpen_) {
    // Quit would throw away the edits of the user's documents: only the reference goes.
    application_.reset();
    return;
  }
  // A Word that cannot say what it holds has stopped answering; it is ours to end.
  application_->Quit(kWdDoNotSaveChanges);
  application_->EndProcessOnRelease();
  application_.reset();
}

void WordReader::CountWordFailure(int unansweredBefore) {
  if (application_ == nullptr || application_->UnansweredCalls() == unansweredBefore) return;
  if (++wordFailures_ >= kWordGiveUpAfter) LetGoOfWord();
}

void WordReader::StartWord() {
  started_ = true;  // at most one attempt per reader, whether or not Word came up
  application_ = WordAutomation::Default()->Start();
  if (application_ == nullptr) return;
  // A Word without these settings (an old version) still reads documents; they only
  // keep a document's macros and Word's message boxes out of the build.
  application_->SetAutomationSecurity(kMsoAutomationSecurityForceDisable);
  application_->SetDisplayAlerts(kWdAlertsNone);
}

WordOpenArguments WordReader::OpenArguments(const char* path) {
  WordOpenArguments arguments;
  arguments.values[kOpenFileName] = WordValue::Text(path);
  // No dialog that an invisible Word would wait on for good: neither the choice of a
  // converter nor the choice of an encoding.
  arguments.values[kOpenConfirmConversions] = WordValue::Boolean(false);
  arguments.values[kOpenNoEncodingDialog] = WordValue::Boolean(true);
  // Read only: no owner file "~$..." beside the document, no "file in use" for anyone else,
  // and nothing Word could write back.
  arguments.values[kOpenReadOnly] = WordValue::Boolean(true);
  // Not in the user's list of recent documents.
  arguments.values[kOpenAddToRecentFiles] = WordValue::Boolean(false);
  arguments.values[kOpenPasswordDocument] = WordValue::Text(kNoPassword);
  arguments.values[kOpenWritePasswordDocument] = WordValue::Text(kNoPassword);
  // A document the user has open already in this Word keeps its unsaved changes.
  arguments.values[kOpenRevert] = WordValue::Boolean(false);
  arguments.values[kOpenVisible] = WordValue::Boolean(false);
  return arguments;
}

HRESULT WordReader::OpenDocument(const char* path, uint32_t /*sizeHigh*/, uint32_t /*sizeLow*/) {
  if (!started_) StartWord();
  text_.clear();
  if (application_ == nullptr || path == nullptr) return E_ENGINE_READ;
  const int unansweredBefore = application_->UnansweredCalls();
  std::string text;
  const bool read = ReadThroughWord(path, unansweredBefore, &text);
  CountWordFailure(unansweredBefore);
  if (!read) return E_ENGINE_READ;
  text_.swap(text);
  position_ = 0;
  return S_OK;
}

bool WordReader::ReadThroughWord(const char* path, int unansweredBefore, std::string* text) {
  int32_t before = 0;
  const bool countedBefore = application_->CountDocuments(&before);
  // A Word that did not answer has no time for this document either.
  if (application_->UnansweredCalls() != unansweredBefore) return false;
  std::unique_ptr<WordDocument> document = application_->Open(OpenArguments(path));
  if (document == nullptr) return false;
  int32_t after = 0;
  // Without both counts there is no telling whose the document is: left open, it costs
  // only Word's memory; closed, it might be the user's with unsaved edits.
  const bool opened = countedBefore && application_->CountDocuments(&after) && after > before;
  const bool taken = document->GetText(text);
  // Closed even when the text did not come: left open, it would be saved (or make Word ask)
  // when Word quits.
  if (opened && !document->Close(kWdDoNotSaveChanges)) {
    ++leftOpen_;
    return false;
  }
  return taken;
}

HRESULT WordReader::CloseDocument() {
  text_.clear();
  return S_OK;
}

int WordReader::ReadText(char* buffer, int maxChars) {
  return HandOut(text_.data(), text_.size(), &position_, buffer, maxChars);
}

}  // namespace quorbix
