// The ranked result of the last search.
#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "engine/store/formats.h"

namespace quorbix {

constexpr uint32_t kMaxQueryWords = 64;

// One found document with the occurrences of each query word in it.
struct ResultEntry {
  FileEntry* fileEntry = nullptr;  // borrowed from the file table
  const char* path = nullptr;      // borrowed from the file table
  uint32_t hits[kMaxQueryWords] = {};
};

// In the order documents were first met until sorted, then in rank order.
using ResultList = std::list<std::unique_ptr<ResultEntry>>;

}  // namespace quorbix
