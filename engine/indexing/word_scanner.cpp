#include "engine/indexing/word_scanner.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/indexing/word_scanner_tables.h"

namespace quorbix {

namespace {

using scanner_tables::kAcceptRule;
using scanner_tables::kDead;
using scanner_tables::kEndMark;
using scanner_tables::kSeparatorClass;
using scanner_tables::kStart;
using scanner_tables::Rule;
using scanner_tables::ScanTables;

constexpr size_t kInitialCapacity = 16384;
// The longest text handed to the reader in one request.
constexpr size_t kMaxRead = 8192;
// Past this the buffer's counts would no longer fit the reader's int.
constexpr size_t kMaxCapacity = 0x7FFFFFFF - 2;
// A run block start that no position reaches, so the first lookup loads a block.
constexpr size_t kNoBlock = ~static_cast<size_t>(0) / 2;

// Where the input buffers get their memory; tests put a failing allocator here.
void* (*g_reallocate)(void*, size_t) = realloc;

#if defined(__SSE2__)
// MarkRunBlock's work for 16 bytes of ASCII at once: the bytes that end a run are a few
// ranges, each tested as (byte - low) <= (high - low) unsigned. False, with nothing done,
// when a byte from 0x80 on is among them: those take the table.
bool MarkWordRun16(unsigned char* text, uint32_t* bits) {
  __m128i* at = reinterpret_cast<__m128i*>(text);
  const __m128i bytes = _mm_loadu_si128(at);
  if (_mm_movemask_epi8(bytes) != 0) return false;
  const __m128i zero = _mm_setzero_si128();
  auto in = [&](char low, char high) {
    const __m128i above = _mm_sub_epi8(bytes, _mm_set1_epi8(low));
    return _mm_cmpeq_epi8(_mm_subs_epu8(above, _mm_set1_epi8(static_cast<char>(high - low))), zero);
  };
  auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
  // 0x20-0x2F but '$' and '.', 0x3A-0x3F, 0x5B-0x60 but '^', 0x7B-0x7D, TAB, LF, CR.
  __m128i separators = _mm_andnot_si128(_mm_or_si128(is('$'), is('.')), in(0x20, 0x2F));
  separators = _mm_or_si128(separators, in(0x3A, 0x3F));
  separators = _mm_or_si128(separators, _mm_andnot_si128(is('^'), in(0x5B, 0x60)));
  separators = _mm_or_si128(separators, in(0x7B, 0x7D));
  separators = _mm_or_si128(separators, in(0x09, 0x0A));
  separators = _mm_or_si128(separators, is(0x0D));
  _mm_storeu_si128(at, _mm_andnot_si128(separators, bytes));
  const __m128i ends = _mm_or_si128(_mm_or_si128(separators, is('.')), is(0));
  *bits = ~static_cast<uint32_t>(_mm_movemask_epi8(ends)) & 0xFFFF;
  return true;
}
#endif

// The tables of the platform's word rules, made once for every scanner of the process.
const ScanTables& PlatformTables() {
  static const ScanTables tables(WordRules::Platform());
  return tables;
}

// The length of the UTF-8 sequence that lead begins, or 0 when it begins none.
size_t Utf8SequenceLength(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The character of the length-byte sequence at p, or 0 when the sequence is not valid UTF-8.
uint32_t Utf8Character(const unsigned char* p, size_t length) {
  static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  uint32_t c = p[0] & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    c = (c << 6) | (p[i] & 0x3F);
  }
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  return c;
}

}  // namespace

// One scanner's input: the text of the current document not yet scanned, and the start of
// the unfinished token. Two zero bytes after the text mark its end for the automaton.
struct Tokenizer::ScanInput {
  DocumentReader* reader = nullptr;  // not owned
  const ScanTables* tables = &PlatformTables();
  std::unique_ptr<ScanTables> ownTables;  // those of rules a test installed
  char* buffer = nullptr;            // capacity characters and the two end marks
  size_t capacity = 0;
  size_t count = 0;          // characters in the buffer
  size_t position = 0;       // next character to scan
  bool endPending = false;   // the reader said the text is exhausted
  bool outOfMemory = false;  // the buffer could not be had or grown for the document
  // The word run bytes among the 64 characters from runBlockStart, one bit each (bit i for
  // runBlockStart + i); characters at or past count have no bit.
  size_t runBlockStart = kNoBlock;
  uint64_t runBlockBits = 0;
  // In UTF-8, the first bytes of a character that the last read cut off, kept out of the
  // buffer until the rest of it comes.
  unsigned char held[4] = {};
  size_t heldCount = 0;

  ~ScanInput() { free(buffer); }

  // False when no memory can be had for the buffer.
  __attribute__((noinline)) bool Create() {
    buffer = static_cast<char*>(g_reallocate(nullptr, kInitialCapacity + 2));
    if (buffer == nullptr) return false;
    capacity = kInitialCapacity;
    Reset();
    return true;
  }

  // Back to the new state: empty, position at the start, the reader to be asked again.
  void Reset() {
    runBlockStart = kNoBlock;
    count = 0;
    position = 0;
    endPending = false;
    heldCount = 0;
    buffer[0] = buffer[1] = '\0';
  }

  // The tables of the word rules in force.
  bool UseRules(const WordRules& rules) {
    if (&rules == &WordRules::Platform()) {
      tables = &PlatformTables();
      return true;
    }
    ownTables.reset(new (std::nothrow) ScanTables(rules));
    tables = ownTables ? ownTables.get() : &PlatformTables();
    return ownTables != nullptr;
  }

  // In UTF-8, turns the bytes of every character from from on that separates words into
  // spaces, so that the byte rules see only characters that join words from 0x80 on; a
  // character cut off at the end is held back for the next read unless the text has ended.
  void BlankSeparators(size_t from) {
    unsigned char* text = reinterpret_cast<unsigned char*>(buffer);
    for (size_t i = from; i < count;) {
      if (text[i] < 0x80) {
        ++i;
        continue;
      }
      const size_t length = Utf8SequenceLength(text[i]);
      if (length == 0) {
        ++i;
        continue;
      }
      if (i + length > count) {
        bool continues = true;
        for (size_t k = i + 1; k < count; ++k) continues = continues && (text[k] & 0xC0) == 0x80;
        if (continues && !endPending) {
          heldCount = count - i;
          memcpy(held, text + i, heldCount);
          count = i;
          break;
        }
        ++i;  // a lead byte that no sequence follows: a later one may still be cut off
        continue;
      }
      const uint32_t c = Utf8Character(text + i, length);
      if (c == 0) {
        ++i;
        continue;
      }
      if (!WordRules::CharacterJoins(c)) memset(text + i, ' ', length);
      i += length;
    }
  }

  // Doubles the buffer (by one eighth where doubling leaves the 32-bit range); false when
  // it cannot grow, the buffer then stays as it was.
  bool Grow() {
    size_t larger = capacity * 2 <= 0x7FFFFFFF ? capacity * 2 : capacity + capacity / 8;
    if (larger > kMaxCapacity) larger = kMaxCapacity;
    char* grown =
        larger > capacity ? static_cast<char*>(g_reallocate(buffer, larger + 2)) : nullptr;
    if (grown == nullptr) return false;
    buffer = grown;
    capacity = larger;
    return true;
  }

  // Brings more text in behind the unfinished token that starts at tokenStart, after
  // moving the token to the front of the buffer; *shift says by how much it moved.
  // False at the end of the text; the reader is then not asked again until a reset. False
  // with outOfMemory set when the unfinished token fills a buffer that cannot grow.
  bool Refill(size_t tokenStart, size_t* shift) {
    *shift = 0;
    if (endPending) return false;
    runBlockStart = kNoBlock;
    if (tokenStart > 0) {
      memmove(buffer, buffer + tokenStart, count - tokenStart);
      count -= tokenStart;
      position -= tokenStart;
      *shift = tokenStart;
      buffer[count] = buffer[count + 1] = '\0';
    }
    while (capacity - count - 1 <= heldCount) {
      if (!Grow()) {
        outOfMemory = true;
        return false;
      }
    }
    memcpy(buffer + count, held, heldCount);
    size_t room = capacity - count - 1 - heldCount;
    int maxChars = static_cast<int>(room < kMaxRead ? room : kMaxRead);
    int got = reader != nullptr ? reader->ReadText(buffer + count + heldCount, maxChars) : 0;
    if (got <= 0) {
      endPending = true;
      // A character cut off by the end of the text ends it as its bytes stand.
      if (heldCount == 0) return false;
      got = 0;
    }
    const size_t from = count;
    count += heldCount + static_cast<size_t>(got);
    heldCount = 0;
    if (tables->utf8) BlankSeparators(from);
    buffer[count] = buffer[count + 1] = '\0';
    return true;
  }

  // Makes the run block the 64 characters from at (at most count), and turns the separators
  // among them into zero bytes. The rules take a zero byte inside the text as a separator,
  // so no token changes, but most tokens are then already terminated for SetToken: the
  // reader's string functions read the token in whole words, and a terminator stored just
  // before the call would hold them up until the store had reached the cache.
  __attribute__((noinline)) void MarkRunBlock(size_t at) {
    unsigned char* text = reinterpret_cast<unsigned char*>(buffer) + at;
    const size_t n = count - at < 64 ? count - at : 64;
    uint64_t bits = 0;
    size_t i = 0;
#if defined(__SSE2__)
    for (uint32_t piece; i + 16 <= n; i += 16) {
      if (MarkWordRun16(text + i, &piece)) {
        bits |= static_cast<uint64_t>(piece) << i;
        continue;
      }
      for (size_t j = i; j < i + 16; ++j) MarkByte(text, j, &bits);
    }
#endif
    for (; i < n; ++i) MarkByte(text, i, &bits);
    runBlockStart = at;
    runBlockBits = bits;
  }

  // MarkRunBlock for the one byte at text[i], by the table.
  void MarkByte(unsigned char* text, size_t i, uint64_t* bits) const {
    *bits |= static_cast<uint64_t>(tables->wordRunByte[text[i]]) << i;
    if (tables->byteClass[text[i]] == kSeparatorClass) text[i] = 0;
  }

  // The first word run byte at or after from, or count when there is none before it.
  size_t NextRunByte(size_t from) {
    for (;;) {
      if (from - runBlockStart >= 64) MarkRunBlock(from);
      const uint64_t ahead = runBlockBits >> (from - runBlockStart);
      if (ahead != 0) return from + static_cast<size_t>(__builtin_ctzll(ahead));
      from = runBlockStart + 64;
      if (from >= count) return count;
    }
  }

  // The first byte at or after from that ends a word run, or count.
  size_t RunEnd(size_t from) {
    for (;;) {
      if (from - runBlockStart >= 64) MarkRunBlock(from);
      const uint64_t ahead = ~runBlockBits >> (from - runBlockStart);
      if (ahead != 0) return from + static_cast<size_t>(__builtin_ctzll(ahead));
      from = runBlockStart + 64;
    }
  }
};

namespace {

using ScanInput = Tokenizer::ScanInput;

// The end of a document's text: 0, or kScanOutOfMemory when the text could not be held.
int EndOfText(ScanInput& in) {
  const bool failed = in.outOfMemory;
  in.Reset();
  in.outOfMemory = false;
  return failed ? kScanOutOfMemory : 0;
}

// Hands the characters from start to end to the reader as a token of the given kind.
__attribute__((noinline)) int Deliver(ScanInput& in, int32_t kind, size_t start, size_t end) {
  in.position = end;
  // The reader copies the token; terminate it in place only for that call.
  char* last = in.buffer + end;
  const char saved = *last;
  *last = '\0';
  int result = in.reader->SetToken(kind, in.buffer + start);
  *last = saved;
  return result;
}

// The whole automaton, from position on: numbers, and every token that reaches the end of
// the buffer.
__attribute__((noinline)) int ScanWithAutomaton(ScanInput& in, size_t position) {
  const unsigned char* text = reinterpret_cast<const unsigned char*>(in.buffer);
  const auto& transitions = in.tables->next;
  for (;;) {
    // Between tokens the start state passes over separators.
    int next;
    while ((next = transitions[kStart][text[position]]) == kStart) ++position;
    if (next == kEndMark) {
      if (position < in.count) {  // a zero byte inside the text separates
        ++position;
        continue;
      }
      size_t shift;
      in.position = position;
      if (!in.Refill(position, &shift)) return EndOfText(in);
      text = reinterpret_cast<const unsigned char*>(in.buffer);
      position -= shift;
      continue;
    }

    // Longest match: the automaton runs until no rule can go on, and the token ends where
    // the last accepting state was left; only what was read past that point is read again.
    // A match is recorded when its state is left, so a run that stays in one state (the
    // letters of a word) costs one lookup per character.
    size_t start = position;
    size_t acceptEnd = start;
    Rule rule = Rule::kNone;
    int state = next;
    ++position;
    for (;;) {
      next = transitions[state][text[position]];
      if (next == state) {
        ++position;
        continue;
      }
      if (kAcceptRule[state] != Rule::kNone) {
        rule = kAcceptRule[state];
        acceptEnd = position;
      }
      if (next == kEndMark) {
        if (position < in.count) {
          next = transitions[state][' '];  // a zero byte inside the text separates
        } else {
          size_t shift;
          in.position = position;
          bool more = in.Refill(start, &shift);
          text = reinterpret_cast<const unsigned char*>(in.buffer);
          start -= shift;
          acceptEnd -= shift;
          position -= shift;
          if (more) continue;
          if (in.outOfMemory) return EndOfText(in);
          next = kDead;  // the token is complete with the characters at hand
        }
      }
      if (next == kDead) break;
      state = next;
      ++position;
    }
    position = acceptEnd;
    if (rule == Rule::kSkip) continue;
    return Deliver(in, rule == Rule::kNumber ? kNumberToken : kWordToken, start, acceptEnd);
  }
}

// NextToken for every case: creates the buffer, crosses run blocks, and leaves numbers,
// periods and tokens that reach the end of the text at hand to the automaton. Between the
// previous token and the next word run lie only separators, zero bytes and periods that no
// digit follows, save perhaps the byte just before the run.
__attribute__((noinline)) int NextTokenTheLongWay(ScanInput& in, size_t from) {
  if (in.buffer == nullptr && !in.Create()) return kScanOutOfMemory;
  const size_t start = in.NextRunByte(from);
  const unsigned char* text = reinterpret_cast<const unsigned char*>(in.buffer);
  if (start < in.count && (text[start] < '0' || text[start] > '9')) {
    const size_t end = in.RunEnd(start + 1);
    if (end < in.count) return Deliver(in, kWordToken, start, end);
  }
  return ScanWithAutomaton(in, start > from && text[start - 1] == '.' ? start - 1 : start);
}

}  // namespace

Tokenizer::Tokenizer() : input_(new (std::nothrow) ScanInput()) {}

Tokenizer::~Tokenizer() { delete input_; }

HRESULT Tokenizer::BeginDocument(DocumentReader* reader, const char* path, uint32_t sizeHigh,
                                 uint32_t sizeLow) {
  reader_ = reader;
  if (input_ != nullptr) {
    input_->reader = reader;
    input_->UseRules(WordRules::Current());
  }
  return reader->OpenDocument(path, sizeHigh, sizeLow);
}

int Tokenizer::NextToken() {
  // Most tokens are words that begin with a word character: then no rule but the word run
  // can match, and the token is the whole run, whatever follows it. When the run lies in the
  // current run block and ends before the end of the text at hand, both of its ends come
  // from the block's bits with no branch per character; anything else takes the long way.
  if (input_ == nullptr) return kScanOutOfMemory;
  ScanInput& in = *input_;
  const size_t from = in.position;
  const size_t offset = from - in.runBlockStart;
  if (offset < 64) {
    const uint64_t bits = in.runBlockBits;
    const uint64_t ahead = bits >> offset;
    if (ahead != 0) {
      const unsigned startOffset = static_cast<unsigned>(offset) + __builtin_ctzll(ahead);
      const uint64_t after = ~bits & (~static_cast<uint64_t>(0) << startOffset);
      if (after != 0) {
        const size_t start = in.runBlockStart + startOffset;
        const size_t end = in.runBlockStart + static_cast<size_t>(__builtin_ctzll(after));
        const unsigned char first = static_cast<unsigned char>(in.buffer[start]);
        if (end < in.count && (first < '0' || first > '9')) {
          if (in.buffer[end] != '\0') return Deliver(in, kWordToken, start, end);
          in.position = end;
          return in.reader->SetToken(kWordToken, in.buffer + start);
        }
      }
    }
  }
  return NextTokenTheLongWay(in, from);
}

HRESULT Tokenizer::EndDocument() {
  if (input_ != nullptr && input_->buffer != nullptr) input_->Reset();
  if (input_ != nullptr) input_->outOfMemory = false;
  return reader_ != nullptr ? reader_->CloseDocument() : S_OK;
}

void Tokenizer::SetAllocatorForTesting(void* (*reallocate)(void*, size_t)) {
  g_reallocate = reallocate != nullptr ? reallocate : realloc;
}

}  // namespace quorbix
