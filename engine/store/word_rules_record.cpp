#include "engine/store/word_rules_record.h"

#include <cstdio>
#include <vector>

#include "engine/store/block_file.h"
#include "engine/store/formats.h"
#include "engine/store/index_save.h"

namespace quorbix {

namespace {

std::string CodePageName(uint32_t codePage) {
  char text[48];
  if (codePage == 65001) {
    snprintf(text, sizeof(text), "UTF-8 (65001)");
  } else {
    snprintf(text, sizeof(text), "code page %u", codePage);
  }
  return text;
}

}  // namespace

HRESULT WordRulesRecord::SaveTo(IndexSave* save, const WordRules& rules) {
  WordRulesBlock block = {1, kWordRulesMagic, rules.CodePage(), 0, rules.Signature()};
  std::vector<WordRulesBlock*> blocks;
  try {
    blocks.push_back(&block);
  } catch (const std::bad_alloc&) {
    return E_ENGINE_WRITE;
  }
  return save->WriteBlocks(kWordRulesFile, blocks);
}

std::string WordRulesRecord::Mismatch(Env* env, const IndexLocation& location,
                                      const WordRules& rules) {
  std::vector<WordRulesBlock*> blocks;
  LoadBlocks(env, location, kWordRulesFile, 1, &blocks);
  const WordRulesBlock* record = blocks.empty() ? nullptr : blocks[0];
  std::string why;
  if (record == nullptr || record->count != 1 || record->magic != kWordRulesMagic) {
    why = "The index was made by an earlier version of Quorbix PC Search, whose rules for "
          "what makes a word differ from this version's.";
  } else if (record->codePage != rules.CodePage()) {
    why = "The index was made while Windows used " + CodePageName(record->codePage) +
          " for text, and it now uses " + CodePageName(rules.CodePage()) + ".";
  } else if (record->signature != rules.Signature()) {
    why = "The index was made under other rules for what makes a word than this version's.";
  }
  for (WordRulesBlock* block : blocks) delete block;
  return why;
}

}  // namespace quorbix
