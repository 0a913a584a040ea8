// The record of the word rules an index was built under ("WordRules.bin"), written in the
// same save as the six index files and checked before they are read: an index built under
// other rules splits and folds words otherwise, and searching it would miss words.
#pragma once

#include <string>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"
#include "engine/store/index_location.h"
#include "engine/store/word_rules.h"

namespace quorbix {

class IndexSave;

class WordRulesRecord {
 public:
  // Writes the record of rules as part of save. S_OK or E_ENGINE_WRITE.
  static HRESULT SaveTo(IndexSave* save, const WordRules& rules);
  // Empty when the index in location (as env reaches it) was built under rules; otherwise why it
  // was not, in words for the user (an index from before the record, or another code page
  // or other rules).
  static std::string Mismatch(Env* env, const IndexLocation& location, const WordRules& rules);
};

}  // namespace quorbix
