// Runs the content streams of a PDF page for their text: the text operators in their
// text objects, the text and graphics state that places each string, and form XObjects
// drawn by Do. A word ends where a reader sees one end: at a space, at a move to another
// line, and at a gap wider than a fraction of the font size between two strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/readers/pdf_font.h"
#include "engine/readers/pdf_lexer.h"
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

// An operand, or an item of an array operand, as far as the operators read it: a
// string's or name's bytes in place in the content where they need no decoding.
struct PdfOperand {
  PdfObject::Kind kind = PdfObject::Kind::kNull;
  bool inContent = false;  // whether the bytes are inPlace rather than decoded
  double number = 0;
  std::string_view inPlace;
  std::string decoded;
  std::vector<PdfOperand> items;  // an array's

  bool IsNumber() const { return kind == PdfObject::Kind::kNumber; }
  bool IsString() const { return kind == PdfObject::Kind::kString; }
  bool IsAnyName() const { return kind == PdfObject::Kind::kName; }
  bool IsArray() const { return kind == PdfObject::Kind::kArray; }
  std::string_view Bytes() const { return inContent ? inPlace : std::string_view(decoded); }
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
  // Reads the value that token starts into *operand as PdfLexer::ReadObjectFrom reads it
  // without references, and false where that is false.
  bool ReadOperand(PdfLexer::Token token, PdfLexer* lexer, PdfOperand* operand);
  void Operate(std::string_view op, const PdfObject& resources, int formDepth);
  void ShowString(std::string_view text);
  void ShowArray(const PdfOperand& array);
  // Ends the word when the string about to be shown starts on another line, beyond a gap
  // from where the last one ended, or as a raised number's mark.
  void BreakBeforeShow(bool startsWithDigit);
  bool StartsWithDigit(const PdfFont& font, std::string_view shown);
  // How far back from where the last string ended the string placed at place may start,
  // in its ems, and still go on the same word.
  double StepBack(const PdfMatrix& place) const;
  void MoveText(double tx, double ty);
  void SelectFont(const PdfObject& resources, const std::string& name);
  // Holds the font just selected as the one that name selects in the running stream.
  void Remember(const std::string& name);
  void DrawForm(const PdfObject& resources, const std::string& name, int formDepth);
  double Operand(size_t index) const;  // a numeric operand, counted from the first
  const PdfOperand& LastOperand() const { return operands_[operandCount_ - 1]; }
  void SkipInlineImage(size_t* position, const std::string& content);

  PdfDocument* document_;
  PdfTextOutput* output_;
  GraphicsState state_;
  std::vector<GraphicsState> saved_;
  PdfMatrix textMatrix_;
  PdfMatrix lineMatrix_;
  std::vector<PdfOperand> operands_;  // the first operandCount_ are this operator's
  PdfObject object_;               // an operand read as an object, as few are
  std::string name_;               // a resource's name, for looking it up
  // The fonts of the running stream's resources that Tf has selected, by name, as a
  // stream selects the same few fonts again and again.
  std::vector<std::pair<std::string, const PdfFont*>> selected_;
  size_t operandCount_ = 0;
  // Where the last string shown ended, in device space.
  bool haveLast_ = false;
  double lastX_ = 0;
  double lastY_ = 0;
  double lastC_ = 0;        // its font's em there, up the line, as a matrix's c and d
  double lastD_ = 0;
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
