// The platform's text-mode streams against the plain byte-by-byte form of the C runtime's
// translation: CR LF reads as LF, a lone CR stays, byte 0x1A ends the text, and LF is
// written as CR LF; over block boundaries and whatever the reads' sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/env.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::ReadFileBytes;
using testing::ScopedTempDir;
using testing::WriteFileBytes;

// The translation as the C runtime states it, one byte at a time.
std::string PlainRead(const std::string& raw) {
  std::string text;
  for (size_t i = 0; i < raw.size() && raw[i] != '\x1A'; ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;  // the LF stays
    text += raw[i];
  }
  return text;
}

std::string PlainWrite(const std::string& text) {
  std::string raw;
  for (char c : text) raw += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return raw;
}

// Reads the whole file through a text stream in reads of chunk bytes.
std::string ReadThroughStream(const std::string& path, size_t chunk) {
  FILE* stream = Env::Default()->OpenStream(path.c_str(), "r");
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return "";
  std::string text;
  std::vector<char> buffer(chunk);
  for (;;) {
    size_t got = fread(buffer.data(), 1, chunk, stream);
    text.append(buffer.data(), got);
    if (got < chunk) break;
  }
  fclose(stream);
  return text;
}

// Random bytes rich in CR and LF, with a CR LF pair across every power-of-two boundary
// up to 256 KiB, so that any block size a stream may use splits one.
std::string LineEndSoup(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  const char alphabet[] = {'a', 'b', ' ', '\r', '\n', '\r', '\n', '\t'};
  std::string raw(size, 'a');
  for (char& c : raw) c = alphabet[random() % sizeof(alphabet)];
  for (size_t boundary = 2; boundary < size; boundary *= 2) {
    raw[boundary - 1] = '\r';
    raw[boundary] = '\n';
  }
  return raw;
}

TEST(TextModeStreamTest, ReadsAsThePlainTranslation) {
  ScopedTempDir dir;
  const std::string path = dir.File("text.txt");
  std::vector<std::string> inputs = {
      "",
      "a\r\nb",
      "a\rb",
      "a\r\r\nb",
      "a\r",
      "\r",
      "\r\n",
      "\n\r",
      "ab\x1A"
      "cd",
      "a\r\x1A",
      "\x1A"
      "abc",
      "a\r\n\r\n\rb\n",
  };
  inputs.push_back(LineEndSoup(300 * 1024, 1));
#ifndef _WIN32
  // Under Wine the C runtime reads on past a 0x1A once a later read starts behind it;
  // which the Windows runtime does is not checked here, so this case is the native's.
  std::string soup = LineEndSoup(200 * 1024, 2);
  soup[150 * 1024] = '\x1A';  // the text ends inside a later block
  inputs.push_back(soup);
#endif
  std::string lastCr = LineEndSoup(64 * 1024, 3);
  lastCr.back() = '\r';  // a CR that ends the file, right at a block's end
  inputs.push_back(lastCr);
  for (size_t i = 0; i < inputs.size(); ++i) {
    ASSERT_TRUE(WriteFileBytes(path, inputs[i]));
    const std::string expected = PlainRead(inputs[i]);
    for (size_t chunk : {1, 3, 4096, 8191, 65536, 1 << 20}) {
      EXPECT_TRUE(ReadThroughStream(path, chunk) == expected)
          << "input " << i << " (" << inputs[i].size() << " bytes), reads of " << chunk;
    }
  }
}

// A reader peeks at the first bytes and starts again from the beginning.
TEST(TextModeStreamTest, SeekingBackStartsTheTranslationAgain) {
  ScopedTempDir dir;
  const std::string path = dir.File("text.txt");
  const std::string raw =
      "\r\nab\x1A"
      "cd";
  ASSERT_TRUE(WriteFileBytes(path, raw));
  FILE* stream = Env::Default()->OpenStream(path.c_str(), "r");
  ASSERT_NE(stream, nullptr);
  char head[16];
  EXPECT_EQ(fread(head, 1, sizeof(head), stream), 3u);  // LF a b, then the end of the text
  ASSERT_EQ(fseek(stream, 0, SEEK_SET), 0);
  size_t got = fread(head, 1, sizeof(head), stream);
  fclose(stream);
  EXPECT_EQ(std::string(head, got), PlainRead(raw));
}

TEST(TextModeStreamTest, WritesLineFeedsAsCarriageReturnLineFeed) {
  ScopedTempDir dir;
  const std::string path = dir.File("page.rtf");
  std::string text = "{\\rtf1\n\\par one\r\n\n";
  std::mt19937 random(4);
  while (text.size() < 200 * 1024) text += random() % 7 == 0 ? '\n' : 'x';
  FILE* stream = Env::Default()->OpenStream(path.c_str(), "w+t");
  ASSERT_NE(stream, nullptr);
  for (size_t at = 0; at < text.size(); at += 1000) {
    std::string piece = text.substr(at, 1000);
    ASSERT_EQ(fwrite(piece.data(), 1, piece.size(), stream), piece.size());
  }
  ASSERT_EQ(fclose(stream), 0);
  EXPECT_TRUE(ReadFileBytes(path) == PlainWrite(text));
}

}  // namespace
}  // namespace quorbix
