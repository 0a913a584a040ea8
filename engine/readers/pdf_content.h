// Runs the content streams of a PDF page for their text: the text operators in their
// text objects, the text and graphics state that places each string, and form XObjects
// drawn by Do. A word ends where a reader sees one end: at a space, at a move to another
// line, and at a gap wider than a fraction of the font size between two strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/readers/pdf_font.h"
#include "engine/readers/pdf_object.h"
#include "engine/readers/pdf_text_output.h"

namespace quorbix {

class PdfDocument;

// Forms drawn within forms, at most.
constexpr int kMaxPdfFormDepth = 8;
// Operators run from one content stream, and from one document, at most.
constexpr size_t kMaxPdfStreamOperators = 4u << 20;
constexpr size_t kMaxPdfDocumentOperators = 64u << 20;
// Fonts one document loads at most; further ones read as the stand-in font.
constexpr size_t kMaxPdfFonts = 4096;

struct PdfMatrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
  // this applied first, then other.
  PdfMatrix Then(const PdfMatrix& other) const;
};

class PdfContent {
 public:
  // document and output stay owned by the caller and must outlive the content.
  PdfContent(PdfDocument* document, PdfTextOutput* output);
  ~PdfContent();
  PdfContent(const PdfContent&) = delete;
  PdfContent& operator=(const PdfContent&) = delete;

  // Runs one page's content (its streams joined) with the page's resources.
  void RunPage(const std::string& content, const PdfObject& resources);

 private:
  struct TextState {
    const PdfFont* font = nullptr;
    double size = 0;
    double charSpacing = 0;
    double wordSpacing = 0;
    double scale = 1;
    double leading = 0;
    double rise = 0;
  };
  struct GraphicsState {
    PdfMatrix ctm;
    TextState text;
  };

  void Run(const std::string& content, const PdfObject& resources, int formDepth);
  void Operate(const std::string& op, const PdfObject& resources, int formDepth);
  void ShowString(const std::string& text);
  void ShowArray(const PdfObject& array);
  // Ends the word when the string about to be shown starts on another line, beyond a gap
  // from where the last one ended, or as a raised number's mark.
  void BreakBeforeShow(bool startsWithDigit);
  bool StartsWithDigit(const PdfFont& font, const std::string& shown);
  void MoveText(double tx, double ty);
  void SelectFont(const PdfObject& resources, const std::string& name);
  void DrawForm(const PdfObject& resources, const std::string& name, int formDepth);
  double Operand(size_t index) const;  // a numeric operand, counted from the first
  const PdfObject& LastOperand() const { return operands_[operandCount_ - 1]; }
  void SkipInlineImage(size_t* position, const std::string& content);

  PdfDocument* document_;
  PdfTextOutput* output_;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  PdfMatrix textMatrix_;
  PdfMatrix lineMatrix_;
  std::vector<PdfObject> operands_;  // the first operandCount_ are this operator's
  size_t operandCount_ = 0;
  // Where the last string shown ended, in device space.
  bool haveLast_ = false;
  double lastX_ = 0;
  double lastY_ = 0;
  double lastEm_ = 0;       // the height of an em of its font there
  bool lastDigit_ = false;  // whether it ended with a digit
  bool inArray_ = false;  // a string of the same TJ array was shown last
  size_t operators_ = 0;
  size_t documentOperators_ = 0;
  // The object numbers of the forms being drawn, outermost first.
  std::vector<uint32_t> formsDrawn_;
  PdfFont standIn_;
  std::unordered_map<uint32_t, std::unique_ptr<PdfFont>> fonts_;  // by object number
  std::vector<std::unique_ptr<PdfFont>> directFonts_;
  std::u16string scratch_;
};

}  // namespace quorbix
