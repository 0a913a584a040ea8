#include "engine/readers/pdf_content.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/readers/pdf_document.h"
#include "engine/readers/pdf_lexer.h"

namespace quorbix {

namespace {

// Operands waiting for their operator, at most: more is damage and they are dropped.
constexpr size_t kMaxOperands = 64;
// Fonts a content stream's Tf operators remember by name, at most: past that, they are
// looked up in the resources again.
constexpr size_t kRememberedFonts = 32;
// Graphics states saved by q and not yet restored, at most.
constexpr size_t kMaxSavedStates = 256;
// The gap between two strings, in ems of the font, beyond which a reader sees a space;
// wider when the widths of the glyphs before it are only a guess.
constexpr double kWordGap = 0.15;
constexpr double kWordGapGuessed = 0.4;
// How far, in ems, a number is raised above the text before or after it for that to be a
// mark of its own, such as a footnote's, rather than part of the word.
constexpr double kMarkDrop = 0.2;

// An operator's name of up to three bytes as one number, for a switch.
constexpr uint32_t Op(const char* name) {
  return name[0] == 0   ? 0
         : name[1] == 0 ? static_cast<uint32_t>(name[0])
         : name[2] == 0 ? (static_cast<uint32_t>(name[0]) << 8) | static_cast<uint32_t>(name[1])
                        : (static_cast<uint32_t>(name[0]) << 16) |
                              (static_cast<uint32_t>(name[1]) << 8) |
                              static_cast<uint32_t>(name[2]);
}

// Whether word is the literal given, without measuring the literal at every call.
template <size_t N>
bool IsWord(std::string_view word, const char (&literal)[N]) {
  return word.size() == N - 1 && memcmp(word.data(), literal, N - 1) == 0;
}

// Whether a keyword is a value (true, false, null) rather than an operator.
bool IsKeywordValue(std::string_view word) {
  return (word[0] == 't' || word[0] == 'f' || word[0] == 'n') &&
         (IsWord(word, "true") || IsWord(word, "false") || IsWord(word, "null"));
}

uint32_t OpOf(std::string_view name) {
  if (name.size() > 3) return UINT32_MAX;
  char terminated[4] = {};
  memcpy(terminated, name.data(), name.size());
  return Op(terminated);
}

// The text of the string or name just read into *operand, in place when it can be.
void TakeText(PdfObject::Kind kind, PdfLexer* lexer, PdfOperand* operand) {
  operand->kind = kind;
  operand->inContent = lexer->InPlace();
  if (operand->inContent) {
    operand->inPlace = lexer->View();
  } else {
    lexer->TakeText(&operand->decoded);
  }
}

// An object's kind, number and bytes, and its items' (not theirs), which are all that
// the operators read.
void CopyValue(const PdfObject& object, PdfOperand* operand) {
  operand->kind = object.kind;
  operand->number = object.number;
  operand->inContent = false;
  operand->decoded = object.bytes;
}

// Reads the rest of an array whose [ has just been read, as ReadObjectFrom would, when its
// items are all numbers and strings, into the items the operand held before. False, with
// the position where it was, for any other array.
bool ReadFlatArray(PdfLexer* lexer, PdfOperand* operand) {
  const size_t start = lexer->Position();
  std::vector<PdfOperand>& items = operand->items;
  size_t count = 0;
  for (;;) {
    const PdfLexer::Token token = lexer->Next();
    if (token == PdfLexer::Token::kArrayClose) break;
    // The array and its items count as parts, as ReadObjectFrom counts them.
    if ((token != PdfLexer::Token::kNumber && token != PdfLexer::Token::kString) ||
        count + 2 > kMaxPdfObjectParts) {
      lexer->Seek(start);
      return false;
    }
    if (count == items.size()) items.emplace_back();
    PdfOperand& item = items[count++];
    if (token == PdfLexer::Token::kNumber) {
      item.kind = PdfObject::Kind::kNumber;
      item.number = lexer->Number();
    } else {
      TakeText(PdfObject::Kind::kString, lexer, &item);
    }
  }
  items.resize(count);
  operand->kind = PdfObject::Kind::kArray;
  return true;
}

}  // namespace

PdfMatrix PdfMatrix::Then(const PdfMatrix& o) const {
  PdfMatrix m;
  m.a = a * o.a + b * o.c;
  m.b = a * o.b + b * o.d;
  m.c = c * o.a + d * o.c;
  m.d = c * o.b + d * o.d;
  m.e = e * o.a + f * o.c + o.e;
  m.f = e * o.b + f * o.d + o.f;
  return m;
}

PdfContent::PdfContent(PdfDocument* document, PdfTextOutput* output)
    : document_(document), output_(output) {}

PdfContent::~PdfContent() = default;

void PdfContent::RunPage(const std::string& content, const PdfObject& resources) {
  state_ = GraphicsState();
  saved_.clear();
  textMatrix_ = lineMatrix_ = PdfMatrix();
  haveLast_ = false;
  lastDigit_ = false;
  Run(content, resources, 0);
  output_->Break();
}

double PdfContent::Operand(size_t index) const {
  if (index >= operandCount_ || !operands_[index].IsNumber()) return 0;
  const double value = operands_[index].number;
  return std::isfinite(value) ? value : 0;
}

void PdfContent::Run(const std::string& content, const PdfObject& resources, int formDepth) {
  PdfLexer lexer(content.data(), content.size());
  operators_ = 0;
  operandCount_ = 0;
  selected_.clear();  // held for these resources only
  while (!output_->Full() && ++operators_ <= kMaxPdfStreamOperators &&
         ++documentOperators_ <= kMaxPdfDocumentOperators) {
    const size_t start = lexer.Position();
    const PdfLexer::Token token = lexer.Next();
    if (token == PdfLexer::Token::kEnd) break;
    if (token == PdfLexer::Token::kKeyword && !IsKeywordValue(lexer.View())) {
      if (IsWord(lexer.View(), "BI")) {
        size_t position = lexer.Position();
        SkipInlineImage(&position, content);
        lexer.Seek(position);
      } else {
        Operate(lexer.View(), resources, formDepth);
      }
      operandCount_ = 0;
      continue;
    }
    if (token == PdfLexer::Token::kArrayClose || token == PdfLexer::Token::kDictClose) continue;
    // Operands are read into the slots of earlier ones, whose memory they reuse; one
    // past too many goes to a spare slot, and then starts the operands again.
    const size_t slot = operandCount_ < kMaxOperands ? operandCount_ : kMaxOperands;
    if (slot == operands_.size()) operands_.emplace_back();
    if (!ReadOperand(token, &lexer, &operands_[slot])) {
      if (lexer.Position() == start) break;
      continue;
    }
    if (slot == kMaxOperands) {
      std::swap(operands_[0], operands_[slot]);
      operandCount_ = 1;
    } else {
      ++operandCount_;
    }
  }
  selected_.clear();
}

bool PdfContent::ReadOperand(PdfLexer::Token token, PdfLexer* lexer, PdfOperand* operand) {
  switch (token) {
    case PdfLexer::Token::kNumber:
      operand->kind = PdfObject::Kind::kNumber;
      operand->number = lexer->Number();
      return true;
    case PdfLexer::Token::kString:
      TakeText(PdfObject::Kind::kString, lexer, operand);
      return true;
    case PdfLexer::Token::kName:
      TakeText(PdfObject::Kind::kName, lexer, operand);
      return true;
    case PdfLexer::Token::kArrayOpen:
      if (ReadFlatArray(lexer, operand)) return true;
      break;
    default:
      break;
  }
  if (!lexer->ReadObjectFrom(token, &object_, false)) return false;
  CopyValue(object_, operand);
  operand->items.resize(object_.items.size());
  for (size_t i = 0; i < object_.items.size(); ++i) CopyValue(object_.items[i], &operand->items[i]);
  return true;
}

void PdfContent::SkipInlineImage(size_t* position, const std::string& content) {
  // The image's dictionary runs to ID, its data to an EI between white space.
  PdfLexer lexer(content.data(), content.size(), *position);
  for (int parts = 0; parts < 256; ++parts) {
    const PdfLexer::Token token = lexer.Next();
    if (token == PdfLexer::Token::kEnd) {
      *position = content.size();
      return;
    }
    if (token == PdfLexer::Token::kKeyword && lexer.Text() == "ID") break;
  }
  size_t at = lexer.Position() + 1;
  for (;;) {
    at = content.find("EI", at);
    if (at == std::string::npos) {
      *position = content.size();
      return;
    }
    const bool before = at > 0 && PdfLexer::IsSpace(static_cast<unsigned char>(content[at - 1]));
    const bool after = at + 2 >= content.size() ||
                       PdfLexer::IsSpace(static_cast<unsigned char>(content[at + 2]));
    if (before && after) {
      *position = at + 2;
      return;
    }
    at += 2;
  }
}

void PdfContent::MoveText(double tx, double ty) {
  PdfMatrix move;
  move.e = tx;
  move.f = ty;
  lineMatrix_ = move.Then(lineMatrix_);
  textMatrix_ = lineMatrix_;
}

void PdfContent::Operate(std::string_view op, const PdfObject& resources, int formDepth) {
  TextState& text = state_.text;
  switch (OpOf(op)) {
    case Op("q"):
      if (saved_.size() < kMaxSavedStates) saved_.push_back(state_);
      break;
    case Op("Q"):
      if (!saved_.empty()) {
        state_ = saved_.back();
        saved_.pop_back();
      }
      break;
    case Op("cm"): {
      if (operandCount_ < 6) break;
      PdfMatrix m{Operand(0), Operand(1), Operand(2), Operand(3), Operand(4), Operand(5)};
      state_.ctm = m.Then(state_.ctm);
      break;
    }
    case Op("BT"):
      textMatrix_ = lineMatrix_ = PdfMatrix();
      break;
    case Op("Tf"):
      if (operandCount_ >= 2 && operands_[0].IsAnyName()) {
        name_.assign(operands_[0].Bytes());
        SelectFont(resources, name_);
        text.size = Operand(1);
      }
      break;
    case Op("Tc"): text.charSpacing = Operand(0); break;
    case Op("Tw"): text.wordSpacing = Operand(0); break;
    case Op("Tz"): text.scale = Operand(0) / 100; break;
    case Op("TL"): text.leading = Operand(0); break;
    case Op("Ts"): text.rise = Operand(0); break;
    case Op("Td"): MoveText(Operand(0), Operand(1)); break;
    case Op("TD"):
      text.leading = -Operand(1);
      MoveText(Operand(0), Operand(1));
      break;
    case Op("Tm"):
      if (operandCount_ < 6) break;
      lineMatrix_ = {Operand(0), Operand(1), Operand(2), Operand(3), Operand(4), Operand(5)};
      textMatrix_ = lineMatrix_;
      break;
    case Op("T*"): MoveText(0, -text.leading); break;
    case Op("Tj"):
      if (operandCount_ != 0 && LastOperand().IsString()) ShowString(LastOperand().Bytes());
      break;
    case Op("'"):
      MoveText(0, -text.leading);
      if (operandCount_ != 0 && LastOperand().IsString()) ShowString(LastOperand().Bytes());
      break;
    case Op("\""):
      if (operandCount_ < 3) break;
      text.wordSpacing = Operand(0);
      text.charSpacing = Operand(1);
      MoveText(0, -text.leading);
      if (operands_[2].IsString()) ShowString(operands_[2].Bytes());
      break;
    case Op("TJ"):
      if (operandCount_ != 0 && LastOperand().IsArray()) ShowArray(LastOperand());
      break;
    case Op("Do"):
      if (operandCount_ != 0 && operands_[0].IsAnyName()) {
        name_.assign(operands_[0].Bytes());
        DrawForm(resources, name_, formDepth);
      }
      break;
    default:
      break;  // painting, colour, clipping and marked content hold no text
  }
}

void PdfContent::SelectFont(const PdfObject& resources, const std::string& name) {
  for (const auto& selected : selected_) {
    if (selected.first == name) {
      state_.text.font = selected.second;
      return;
    }
  }
  state_.text.font = &standIn_;
  const PdfObject& fonts = document_->Get(resources, "Font");
  const PdfObject* entry = fonts.Get(name.c_str());
  if (entry == nullptr) return;
  if (entry->IsReference()) {
    auto found = fonts_.find(entry->objectNumber);
    if (found != fonts_.end()) {
      state_.text.font = found->second.get();
      Remember(name);
      return;
    }
    if (fonts_.size() + directFonts_.size() >= kMaxPdfFonts) return;
  } else if (!entry->IsDictionary() || fonts_.size() + directFonts_.size() >= kMaxPdfFonts) {
    return;
  }
  const PdfObject& dictionary = document_->Resolve(*entry);
  if (!dictionary.IsDictionary()) return;
  std::unique_ptr<PdfFont> font(new PdfFont());
  font->Load(document_, dictionary);
  state_.text.font = font.get();
  if (entry->IsReference()) {
    fonts_[entry->objectNumber] = std::move(font);
    Remember(name);
  } else {
    directFonts_.push_back(std::move(font));
  }
}

void PdfContent::Remember(const std::string& name) {
  if (selected_.size() < kRememberedFonts) selected_.emplace_back(name, state_.text.font);
}

void PdfContent::BreakBeforeShow(bool startsWithDigit) {
  const TextState& text = state_.text;
  if (!haveLast_) return;
  const PdfMatrix size{text.size * text.scale, 0, 0, text.size, 0, text.rise};
  const PdfMatrix place = size.Then(textMatrix_).Then(state_.ctm);
  const double dx = place.e - lastX_;
  const double dy = place.f - lastY_;
  const double det = place.a * place.d - place.b * place.c;
  if (!(std::fabs(det) > 1e-12)) {
    if (std::fabs(dx) + std::fabs(dy) > 1e-6) output_->Break();
    return;
  }
  // The move from the last string's end in ems of this string's font, along its line
  // (across) and from one line to the next (up).
  const double across = (dx * place.d - dy * place.c) / det;
  const double up = (dy * place.a - dx * place.b) / det;
  // Within one TJ array the gap is the array's own number, whatever the widths are.
  const bool known = inArray_ || (text.font != nullptr && text.font->KnowsWidths());
  if (up < -0.5) {
    output_->LineBreak();  // down to the next line
  } else if (std::fabs(up) > 0.5 || across > (known ? kWordGap : kWordGapGuessed) ||
             across < StepBack(place) || (up < -kMarkDrop && lastDigit_) ||
             (up > kMarkDrop && startsWithDigit)) {
    // A number raised above the text around it is a mark of its own, a footnote's.
    output_->Break();
  }
}

double PdfContent::StepBack(const PdfMatrix& place) const {
  // A step back within a word (a logo's raised small letter tucked under the one before)
  // is measured in ems of the larger of the two fonts; an em's height is only worked out
  // when it is asked for.
  const double em = std::hypot(place.c, place.d);
  const double lastEm = std::hypot(lastC_, lastD_);
  return -0.5 * std::max(1.0, em > 0 ? lastEm / em : 1.0);
}

bool PdfContent::StartsWithDigit(const PdfFont& font, std::string_view shown) {
  if (shown.empty()) return false;
  uint32_t code = 0;
  font.NextCode(shown, 0, &code);
  const char16_t* units = nullptr;
  size_t count = 0;
  return font.Text(code, &scratch_, &units, &count) && count != 0 && units[0] >= u'0' &&
         units[0] <= u'9';
}

void PdfContent::ShowString(std::string_view shown) {
  const PdfFont* font = state_.text.font != nullptr ? state_.text.font : &standIn_;
  const TextState& text = state_.text;
  BreakBeforeShow(StartsWithDigit(*font, shown));
  for (size_t at = 0; at < shown.size();) {
    uint32_t code = 0;
    const size_t bytes = font->NextCode(shown, at, &code);
    at += bytes;
    const bool wordSpace = font->IsWordSpace(code, bytes);
    const char16_t* units = nullptr;
    size_t count = 0;
    if (!font->Text(code, &scratch_, &units, &count)) {
      output_->Break();  // a glyph that stands for no known text ends the word
      lastDigit_ = false;
    } else {
      output_->Append(units, count);
      lastDigit_ = count != 0 && units[count - 1] >= u'0' && units[count - 1] <= u'9';
    }
    const double advance = (font->Width(code) / 1000 * text.size + text.charSpacing +
                            (wordSpace ? text.wordSpacing : 0)) *
                           text.scale;
    textMatrix_.e += advance * textMatrix_.a;
    textMatrix_.f += advance * textMatrix_.b;
  }
  const PdfMatrix size{text.size * text.scale, 0, 0, text.size, 0, text.rise};
  const PdfMatrix place = size.Then(textMatrix_).Then(state_.ctm);
  lastX_ = place.e;
  lastY_ = place.f;
  lastC_ = place.c;
  lastD_ = place.d;
  haveLast_ = true;
}

void PdfContent::ShowArray(const PdfOperand& array) {
  const TextState& text = state_.text;
  inArray_ = false;
  for (const PdfOperand& item : array.items) {
    if (item.IsString()) {
      ShowString(item.Bytes());
      inArray_ = true;
    } else if (item.IsNumber() && std::isfinite(item.number)) {
      const double advance = -item.number / 1000 * text.size * text.scale;
      textMatrix_.e += advance * textMatrix_.a;
      textMatrix_.f += advance * textMatrix_.b;
    }
  }
  inArray_ = false;
}

void PdfContent::DrawForm(const PdfObject& resources, const std::string& name, int formDepth) {
  if (formDepth >= kMaxPdfFormDepth) return;
  const PdfObject& objects = document_->Get(resources, "XObject");
  const PdfObject* reference = objects.Get(name.c_str());
  if (reference == nullptr || !reference->IsReference()) return;
  const PdfObject& form = document_->Resolve(*reference);
  if (!document_->Get(form, "Subtype").IsName("Form")) return;
  // A form that draws itself, however indirectly, would be drawn again at every level of
  // the depth bound, as often as it draws itself to the power of that bound.
  const uint32_t number = reference->objectNumber;
  if (std::find(formsDrawn_.begin(), formsDrawn_.end(), number) != formsDrawn_.end()) return;
  std::string data;
  if (document_->StreamData(*reference, &data) != PdfDecodeResult::kDecoded) return;
  const PdfObject& own = document_->Get(form, "Resources");
  // The form's own resources, else those of the page or form that draws it (older files).
  const PdfObject formResources = own.IsDictionary() ? own : resources;
  const GraphicsState outer = state_;
  const std::vector<GraphicsState> outerSaved = std::move(saved_);
  saved_.clear();
  const PdfMatrix outerText = textMatrix_;
  const PdfMatrix outerLine = lineMatrix_;
  const PdfObject& matrix = document_->Get(form, "Matrix");
  if (matrix.IsArray() && matrix.items.size() >= 6) {
    double m[6];
    for (int i = 0; i < 6; ++i) {
      const PdfObject& value = document_->Resolve(matrix.items[i]);
      m[i] = value.IsNumber() && std::isfinite(value.number) ? value.number : (i == 0 || i == 3);
    }
    state_.ctm = PdfMatrix{m[0], m[1], m[2], m[3], m[4], m[5]}.Then(state_.ctm);
  }
  std::vector<PdfOperand> outerOperands = std::move(operands_);
  operands_.clear();
  const size_t outerOperandCount = operandCount_;
  const size_t outerOperators = operators_;
  formsDrawn_.push_back(number);
  Run(data, formResources, formDepth + 1);
  formsDrawn_.pop_back();
  operators_ = outerOperators;
  operands_ = std::move(outerOperands);
  operandCount_ = outerOperandCount;
  state_ = outer;
  saved_ = outerSaved;
  textMatrix_ = outerText;
  lineMatrix_ = outerLine;
}

}  // namespace quorbix
