// The dictionary's private look-up table: for each bucket and word (under case folding)
// the entry that the walk of that bucket would meet first, found by one hash probe instead
// of a text comparison with every entry of the bucket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/store/fnv1a.h"
#include "engine/store/formats.h"
#include "engine/store/word_fold.h"

namespace quorbix {

class Dictionary;

class WordIndex {
 public:
  // A hash of word as the dictionary folds it, the same for all spellings of one word.
  // *length, when not null, receives strlen(word), found on the way. Inline: the build
  // hashes every token with it.
  static uint32_t FoldedHash(const char* word, size_t* length = nullptr) {
    // The first bytes and the length tell words apart well enough; the text comparison of
    // a probe settles the rest, and a damaged file's very long texts cost no more than that.
    const WordRules& rules = WordRules::Current();
    size_t hashed;
    uint32_t hash;
    if (rules.Utf8()) {
      FoldedBytes folded(word, rules);
      hash = Fnv1a<uint32_t>::kOffset;
      for (hashed = 0; hashed < kHashedBytes && word[hashed] != '\0'; ++hashed) {
        hash = Fnv1a<uint32_t>::Add(hash, folded.Next());
      }
    } else {
      const unsigned char* fold = rules.FoldTable();
      hash = Fnv1a<uint32_t>::Of(word, kHashedBytes, [fold](unsigned char c) { return fold[c]; },
                                 &hashed);
    }
    const size_t all = word[hashed] == '\0' ? hashed : hashed + strlen(word + hashed);
    if (length != nullptr) *length = all;
    return Fnv1a<uint32_t>::Add(hash, static_cast<uint32_t>(all));
  }

  // The entry recorded for word (whose FoldedHash is hash) in bucket, or null. Texts are
  // read through dictionary, which must be the one the entries belong to.
  WordEntry* Find(const Dictionary& dictionary, const char* word, uint32_t hash,
                  uint32_t bucket) const;
  // Records entry, just appended to bucket with a text whose FoldedHash is hash, unless an
  // entry of the same word is recorded for that bucket already (the earlier one is what the
  // walk meets first). False when memory runs out; the index is then no longer complete.
  bool Add(const Dictionary& dictionary, WordEntry* entry, uint32_t hash, uint32_t bucket);
  // Forgets every entry.
  void Clear();

 private:
  static constexpr size_t kHashedBytes = 32;

  struct Slot {
    WordEntry* entry;
    uint32_t hash;
    uint32_t bucket;
  };

  bool Grow();
  size_t Probe(const Dictionary& dictionary, const char* word, uint32_t hash,
               uint32_t bucket) const;

  std::vector<Slot> slots_;  // open addressing; a null entry marks a free slot
  size_t used_ = 0;
};

}  // namespace quorbix
