// Reads a document reader's whole text the way the scanner does, in requests of
// maxChars characters, checking every answer stays within the request.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/readers/document_reader.h"

namespace quorbix {
namespace testing {

inline std::string ReadAllText(DocumentReader* reader, int maxChars) {
  std::string text;
  std::string chunk(static_cast<size_t>(maxChars), '\0');
  for (;;) {
    int got = reader->ReadText(&chunk[0], maxChars);
    EXPECT_GE(got, 0);
    EXPECT_LE(got, maxChars);
    if (got <= 0) return text;
    text.append(chunk, 0, static_cast<size_t>(got));
  }
}

}  // namespace testing
}  // namespace quorbix
