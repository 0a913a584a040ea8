// Puts the word rules of one code page in force for a test's scope, whatever the code page
// of the machine that runs it.
#pragma once

#include <cstdint>

#include "engine/store/word_rules.h"

namespace quorbix {
namespace testing {

class WordRulesScope {
 public:
  explicit WordRulesScope(uint32_t codePage) : rules_(WordRules::ForCodePage(codePage)) {
    WordRules::SetCurrentForTesting(&rules_);
  }
  ~WordRulesScope() { WordRules::SetCurrentForTesting(nullptr); }
  WordRulesScope(const WordRulesScope&) = delete;
  WordRulesScope& operator=(const WordRulesScope&) = delete;

  const WordRules& Rules() const { return rules_; }

 private:
  WordRules rules_;
};

}  // namespace testing
}  // namespace quorbix
