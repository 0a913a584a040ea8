// The build's scratch lists on disk, one per reader type: the scan
// appends a record for each document it finds, the passes read them back in order. They
// keep a build's memory in bounds however many files the roots hold.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/readers/document_types.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"
#include "engine/store/record_file.h"

namespace quorbix {

// The ANSI file search shows each character of a name that the code page lacks as '?',
// which no real name holds: a listed path that holds one opens nothing.
bool HoldsUnshownCharacters(const char* name);

class ScratchLists {
 public:
  // The types of the lists, in the order they are created and the passes take them:
  // documents that people wrote first, so that the build's document limit leaves out
  // generated pages and text before them.
  static constexpr DocumentType kPassOrder[] = {kPackageDocument, kWordDocument, kPdfDocument,
                                                kHtmlDocument, kTextDocument};

  ScratchLists() = default;
  ScratchLists(const ScratchLists&) = delete;
  ScratchLists& operator=(const ScratchLists&) = delete;

  // Creates (or empties) the lists in location's directory through env (borrowed, must
  // outlive the lists' use), with no records and no failure; E_ENGINE_WRITE, all of them
  // closed, when one cannot be created.
  HRESULT Create(Env* env, const IndexLocation& location);
  // Closes the lists and removes their files.
  void Remove();
  // Appends record to type's list. A failed write may leave part of a record behind, and a
  // record after it would be read back askew: the list then takes nothing more and reads
  // nothing, and the lists have failed.
  void Append(DocumentType type, const ScratchRecord& record);
  // Moves every list that holds records back to its first one; a failure fails the lists.
  void Rewind();
  // Reads the next record of type's list into *record (its path terminated); false when
  // none could be read.
  bool Read(DocumentType type, ScratchRecord* record);
  // A record that could not be read back is lost to the build: the lists have failed.
  void LoseRecord() { result_ = E_ENGINE_WRITE; }

  // Records appended to type's list since Create.
  int32_t Count(DocumentType type) const { return counts_[type]; }
  // Records appended to all the lists since Create.
  int32_t Total() const;
  // S_OK, or E_ENGINE_WRITE once a list lost a record: the documents lost with it would
  // leave a smaller index in place of the saved one.
  HRESULT Result() const { return result_; }

 private:
  RecordFile* List(DocumentType type);

  Env* env_ = nullptr;
  // Made by each Create, in the directory it was given.
  std::unique_ptr<RecordFile> wordList_;
  std::unique_ptr<RecordFile> htmlList_;
  std::unique_ptr<RecordFile> textList_;
  std::unique_ptr<RecordFile> packageList_;
  std::unique_ptr<RecordFile> pdfList_;
  int32_t counts_[kDocumentTypeCount] = {};  // by DocumentType
  HRESULT result_ = S_OK;
};

}  // namespace quorbix
