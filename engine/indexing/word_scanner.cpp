#include "engine/indexing/word_scanner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/indexing/word_scanner_tables.h"

namespace quorbix {

namespace {

using scanner_tables::kAcceptRule;
using scanner_tables::kDead;
using scanner_tables::kEndMark;
using scanner_tables::kNext;
using scanner_tables::kStart;
using scanner_tables::Rule;

constexpr size_t kInitialCapacity = 16384;
// The longest text handed to the reader in one request.
constexpr size_t kMaxRead = 8192;
// Past this the buffer's counts would no longer fit the reader's int.
constexpr size_t kMaxCapacity = 0x7FFFFFFF - 2;

// Ends the process the way a scanner does when it cannot go on.
[[noreturn]] void Fatal(const char* message) {
  fputs(message, stderr);
  fputc('\n', stderr);
  exit(2);
}

// The process-wide input: the text of the current document not yet scanned, and the start
// of the unfinished token. Two zero bytes after the text mark its end for the automaton.
struct ScanInput {
  DocumentReader* reader = nullptr;  // not owned
  char* buffer = nullptr;            // capacity characters and the two end marks
  size_t capacity = 0;
  size_t count = 0;         // characters in the buffer
  size_t position = 0;      // next character to scan
  bool endPending = false;  // the reader said the text is exhausted

  void Create() {
    buffer = static_cast<char*>(malloc(kInitialCapacity + 2));
    if (buffer == nullptr) Fatal("out of dynamic memory in yy_create_buffer()");
    capacity = kInitialCapacity;
    Reset();
  }

  // Back to the new state: empty, position at the start, the reader to be asked again.
  void Reset() {
    count = 0;
    position = 0;
    endPending = false;
    buffer[0] = buffer[1] = '\0';
  }

  // Doubles the buffer (by one eighth where doubling leaves the 32-bit range).
  void Grow() {
    size_t larger = capacity * 2 <= 0x7FFFFFFF ? capacity * 2 : capacity + capacity / 8;
    if (larger > kMaxCapacity) larger = kMaxCapacity;
    char* grown = larger > capacity ? static_cast<char*>(realloc(buffer, larger + 2)) : nullptr;
    if (grown == nullptr) Fatal("fatal error - scanner input buffer overflow");
    buffer = grown;
    capacity = larger;
  }

  // Brings more text in behind the unfinished token that starts at tokenStart, after
  // moving the token to the front of the buffer; *shift says by how much it moved.
  // False at the end of the text; the reader is then not asked again until a reset.
  bool Refill(size_t tokenStart, size_t* shift) {
    *shift = 0;
    if (endPending) return false;
    if (tokenStart > 0) {
      memmove(buffer, buffer + tokenStart, count - tokenStart);
      count -= tokenStart;
      position -= tokenStart;
      *shift = tokenStart;
      buffer[count] = buffer[count + 1] = '\0';
    }
    while (capacity - count - 1 == 0) Grow();
    size_t room = capacity - count - 1;
    int maxChars = static_cast<int>(room < kMaxRead ? room : kMaxRead);
    int got = reader != nullptr ? reader->ReadText(buffer + count, maxChars) : 0;
    if (got <= 0) {
      endPending = true;
      return false;
    }
    count += static_cast<size_t>(got);
    buffer[count] = buffer[count + 1] = '\0';
    return true;
  }
};

ScanInput g_input;

}  // namespace

int WordScanner::BeginDocument(DocumentReader* reader, const char* path, uint32_t sizeHigh,
                               uint32_t sizeLow) {
  g_input.reader = reader;
  return reader->OpenDocument(path, sizeHigh, sizeLow);
}

int WordScanner::NextToken() {
  ScanInput& in = g_input;
  if (in.buffer == nullptr) in.Create();
  const unsigned char* text = reinterpret_cast<const unsigned char*>(in.buffer);
  size_t position = in.position;
  for (;;) {
    // Between tokens the start state passes over separators.
    int next;
    while ((next = kNext[kStart][text[position]]) == kStart) ++position;
    if (next == kEndMark) {
      if (position < in.count) {  // a zero byte inside the text separates
        ++position;
        continue;
      }
      size_t shift;
      in.position = position;
      if (!in.Refill(position, &shift)) {
        in.Reset();
        return 0;
      }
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
      next = kNext[state][text[position]];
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
          next = kNext[state][' '];  // a zero byte inside the text separates
        } else {
          size_t shift;
          in.position = position;
          bool more = in.Refill(start, &shift);
          text = reinterpret_cast<const unsigned char*>(in.buffer);
          start -= shift;
          acceptEnd -= shift;
          position -= shift;
          if (more) continue;
          next = kDead;  // the token is complete with the characters at hand
        }
      }
      if (next == kDead) break;
      state = next;
      ++position;
    }
    position = acceptEnd;
    if (rule == Rule::kSkip) continue;

    in.position = acceptEnd;
    // The reader copies the token; terminate it in place only for that call.
    char* end = in.buffer + acceptEnd;
    const char saved = *end;
    *end = '\0';
    int result =
        in.reader->SetToken(rule == Rule::kNumber ? TOKEN_NUMBER : TOKEN_WORD, in.buffer + start);
    *end = saved;
    return result;
  }
}

int WordScanner::EndDocument() {
  if (g_input.buffer != nullptr) g_input.Reset();
  return g_input.reader != nullptr ? g_input.reader->CloseDocument() : 0;
}

}  // namespace quorbix
