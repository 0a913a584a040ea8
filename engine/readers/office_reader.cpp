#include "engine/readers/office_reader.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/ascii_case.h"
#include "engine/readers/open_document_manifest.h"
#include "engine/readers/open_document_text.h"
#include "engine/readers/package_parts.h"
#include "engine/readers/presentation_text.h"
#include "engine/readers/spreadsheet_text.h"
#include "engine/readers/wordprocessing_text.h"

namespace quorbix {

namespace {

// The target of the first relationship of the kind, or "".
std::string TargetOf(const std::vector<Relationship>& relationships, const char* kind) {
  for (const Relationship& relationship : relationships) {
    if (IsRelationship(relationship, kind)) return relationship.target;
  }
  return "";
}

// The target of the relationship with that id, or "".
std::string TargetWithId(const std::vector<Relationship>& relationships, const std::string& id) {
  for (const Relationship& relationship : relationships) {
    if (relationship.id == id) return relationship.target;
  }
  return "";
}

// The main part of an Office Open XML package, by the package's relationships; where they
// are missing, the name that the format's producers give it.
std::string MainPart(ZipPackage* package, const char* usualName) {
  std::string main = TargetOf(ReadRelationships(package, ""), "officeDocument");
  if (main.empty() || !package->HasPart(main)) main = usualName;
  return main;
}

// Keeps the first bytes of a part.
class HeadSink : public PartSink {
 public:
  bool Take(const char* data, size_t size) override {
    head_.append(data, size < kHead - head_.size() ? size : kHead - head_.size());
    return head_.size() < kHead;
  }
  const std::string& Head() const { return head_; }

 private:
  static constexpr size_t kHead = 128;
  std::string head_;
};

// Whether an OpenDocument package is a spreadsheet, as its mimetype part says.
bool IsSpreadsheet(ZipPackage* package) {
  static const char kSpreadsheet[] = "application/vnd.oasis.opendocument.spreadsheet";
  HeadSink mimetype;
  package->ReadPart("mimetype", &mimetype);
  return mimetype.Head().compare(0, sizeof(kSpreadsheet) - 1, kSpreadsheet) == 0;
}

PackageOutcome OutcomeOfMain(PartRead read) {
  return read == PartRead::kRead || read == PartRead::kPartly ? PackageOutcome::kRead
                                                              : PackageOutcome::kUnreadable;
}

}  // namespace

OfficeReader::~OfficeReader() = default;

bool OfficeReader::KindOfName(const char* name, PackageKind* kind) {
  static const struct {
    const char* extension;
    PackageKind kind;
  } kKinds[] = {
      {"docx", PackageKind::kWordprocessing},   {"docm", PackageKind::kWordprocessing},
      {"dotx", PackageKind::kWordprocessing},   {"dotm", PackageKind::kWordprocessing},
      {"xlsx", PackageKind::kSpreadsheet},      {"xlsm", PackageKind::kSpreadsheet},
      {"pptx", PackageKind::kPresentation},     {"pptm", PackageKind::kPresentation},
      {"odt", PackageKind::kOpenDocumentText},  {"ott", PackageKind::kOpenDocumentText},
      {"ods", PackageKind::kOpenDocumentOther}, {"odp", PackageKind::kOpenDocumentOther},
  };
  const char* dot = strrchr(name, '.');
  if (dot == nullptr) return false;
  for (const auto& row : kKinds) {
    if (CompareAsciiNoCase(dot + 1, row.extension) == 0) {
      *kind = row.kind;
      return true;
    }
  }
  return false;
}

PackageOutcome OfficeReader::ReadWordprocessing(ZipPackage* package) {
  const std::string main = MainPart(package, "word/document.xml");
  WordprocessingText body(&text_);
  const PackageOutcome outcome = OutcomeOfMain(ParsePart(package, main, &body, text_));
  if (outcome != PackageOutcome::kRead) return outcome;
  static const char* const kAround[] = {"header", "footer", "footnotes", "endnotes", "comments"};
  for (const Relationship& relationship : ReadRelationships(package, main)) {
    for (const char* kind : kAround) {
      if (!IsRelationship(relationship, kind)) continue;
      text_.Separate();
      WordprocessingText part(&text_);
      ParsePart(package, relationship.target, &part, text_);
    }
  }
  return outcome;
}

PackageOutcome OfficeReader::ReadSpreadsheet(ZipPackage* package) {
  const std::string workbook = MainPart(package, "xl/workbook.xml");
  SpreadsheetText book(&text_);
  const PackageOutcome outcome = OutcomeOfMain(ParsePart(package, workbook, &book, text_));
  if (outcome != PackageOutcome::kRead) return outcome;
  const std::vector<Relationship> relationships = ReadRelationships(package, workbook);
  const std::string strings = TargetOf(relationships, "sharedStrings");
  if (!strings.empty()) {
    SpreadsheetText shared(&text_);
    ParsePart(package, strings, &shared, text_);
  }
  for (const std::string& id : book.SheetIds()) {
    const std::string sheet = TargetWithId(relationships, id);
    if (sheet.empty()) continue;
    SpreadsheetText cells(&text_);
    ParsePart(package, sheet, &cells, text_);
  }
  return outcome;
}

PackageOutcome OfficeReader::ReadPresentation(ZipPackage* package) {
  const std::string presentation = MainPart(package, "ppt/presentation.xml");
  PresentationText order(&text_);
  const PackageOutcome outcome = OutcomeOfMain(ParsePart(package, presentation, &order, text_));
  if (outcome != PackageOutcome::kRead) return outcome;
  const std::vector<Relationship> relationships = ReadRelationships(package, presentation);
  for (const std::string& id : order.SlideIds()) {
    const std::string slide = TargetWithId(relationships, id);
    if (slide.empty()) continue;
    text_.Separate();
    PresentationText slideText(&text_);
    ParsePart(package, slide, &slideText, text_);
    const std::string notes = TargetOf(ReadRelationships(package, slide), "notesSlide");
    if (notes.empty()) continue;
    text_.Separate();
    PresentationText notesText(&text_);
    ParsePart(package, notes, &notesText, text_);
  }
  return outcome;
}

PackageOutcome OfficeReader::ReadOpenDocument(ZipPackage* package) {
  OpenDocumentManifest manifest;
  ParsePart(package, "META-INF/manifest.xml", &manifest, text_);
  if (manifest.Encrypted()) return PackageOutcome::kEncrypted;
  OpenDocumentText::Options options;
  options.sheetNames = IsSpreadsheet(package);
  OpenDocumentText content(&text_, options);
  const PackageOutcome outcome = OutcomeOfMain(ParsePart(package, "content.xml", &content, text_));
  if (outcome != PackageOutcome::kRead || kind_ != PackageKind::kOpenDocumentText) return outcome;
  options.masterPagesOnly = true;
  OpenDocumentText styles(&text_, options);
  text_.Separate();
  ParsePart(package, "styles.xml", &styles, text_);
  return outcome;
}

PackageOutcome OfficeReader::Read(const char* path) {
  ZipPackage package;
  switch (package.Open(env_, path, ZipLimits())) {
    case ZipStatus::kOk:
      break;
    case ZipStatus::kCompoundFile:
      // What an Office Open XML file is once a password protects it; other compound
      // files under these names are no packages either.
      return PackageOutcome::kEncrypted;
    default:
      return PackageOutcome::kUnreadable;
  }
  switch (kind_) {
    case PackageKind::kWordprocessing:
      return ReadWordprocessing(&package);
    case PackageKind::kSpreadsheet:
      return ReadSpreadsheet(&package);
    case PackageKind::kPresentation:
      return ReadPresentation(&package);
    default:
      return ReadOpenDocument(&package);
  }
}

HRESULT OfficeReader::OpenDocument(const char* path, uint32_t /*sizeHigh*/, uint32_t /*sizeLow*/) {
  text_.Clear();
  position_ = 0;
  open_ = false;
  if (!fixedKind_ && !KindOfName(path, &kind_)) {
    outcome_ = PackageOutcome::kUnreadable;
    return E_ENGINE_READ;
  }
  try {
    outcome_ = Read(path);
    if (outcome_ == PackageOutcome::kRead && !text_.Convert())
      outcome_ = PackageOutcome::kUnreadable;
  } catch (const std::bad_alloc&) {
    // The containers of names and relationships ran out of memory: this document alone.
    outcome_ = PackageOutcome::kUnreadable;
  }
  if (outcome_ != PackageOutcome::kRead) {
    text_.Clear();
    return E_ENGINE_READ;
  }
  open_ = true;
  return S_OK;
}

HRESULT OfficeReader::CloseDocument() {
  open_ = false;
  text_.Clear();
  return S_OK;
}

int OfficeReader::ReadText(char* buffer, int maxChars) {
  if (!open_) return 0;
  return HandOut(text_.Text(), text_.Length(), &position_, buffer, maxChars);
}

}  // namespace quorbix
