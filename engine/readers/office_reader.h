// Reader of the office documents that are zip packages of XML parts: Office Open XML word
// processing documents, spreadsheets and presentations, and OpenDocument files. The text
// of the parts that hold the document's words is gathered up to kTextLimit bytes,
// converted into the ANSI code page and handed out in the pieces asked for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/readers/document_limits.h"
#include "engine/readers/document_reader.h"
#include "engine/readers/package_text.h"
#include "engine/readers/zip_package.h"

namespace quorbix {

class Env;

enum class PackageKind {
  kWordprocessing,     // .docx .docm .dotx .dotm
  kSpreadsheet,        // .xlsx .xlsm
  kPresentation,       // .pptx .pptm
  kOpenDocumentText,   // .odt .ott
  kOpenDocumentOther,  // .ods .odp
};

// Why a package gave no text.
enum class PackageOutcome {
  kRead,        // its text, whole or up to the limit or the damage
  kUnreadable,  // no package, or none of this kind (no main part), or out of memory
  kEncrypted,   // password protected
};

class OfficeReader : public DocumentReader {
 public:
  // The most bytes of UTF-8 text taken from one document, as of a text file.
  static constexpr size_t kTextLimit = kMaxTakenText;

  // A reader of every kind, each document read as its name's extension says. env stays
  // owned by the caller and must outlive the reader.
  explicit OfficeReader(Env* env) : env_(env), text_(kTextLimit) {}
  // A reader of kind alone, whatever the name.
  OfficeReader(Env* env, PackageKind kind)
      : env_(env), fixedKind_(true), kind_(kind), text_(kTextLimit) {}

  // The kind of package a file of that name is by its extension; false when it is none.
  static bool KindOfName(const char* name, PackageKind* kind);
  ~OfficeReader() override;

  // Reads the package's text; E_ENGINE_READ when none can be read (see Outcome).
  HRESULT OpenDocument(const char* path, uint32_t sizeHigh, uint32_t sizeLow) override;
  // Forgets the document's text; S_OK.
  HRESULT CloseDocument() override;
  int ReadText(char* buffer, int maxChars) override;

  // How the last OpenDocument went.
  PackageOutcome Outcome() const { return outcome_; }

 private:
  PackageOutcome Read(const char* path);
  PackageOutcome ReadWordprocessing(ZipPackage* package);
  PackageOutcome ReadSpreadsheet(ZipPackage* package);
  PackageOutcome ReadPresentation(ZipPackage* package);
  PackageOutcome ReadOpenDocument(ZipPackage* package);

  Env* env_;
  bool fixedKind_ = false;
  PackageKind kind_ = PackageKind::kWordprocessing;
  PackageText text_;
  PackageOutcome outcome_ = PackageOutcome::kUnreadable;
  bool open_ = false;
  size_t position_ = 0;
};

}  // namespace quorbix
