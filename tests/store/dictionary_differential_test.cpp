// The dictionary against the plain algorithms, run side by side: a model that walks the
// bucket comparing every stored text, finds a text by walking the text blocks, stores texts
// first-fit, and lists proposals by walking every bucket into a stably sorted list that is
// read from its head. Look-ups, references, texts, bucket contents and proposals must agree
// over generated words, saved and loaded dictionaries and damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <list>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/ascii_case.h"
#include "engine/store/dictionary.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

using testing::ScopedIndexFolder;
using testing::WriteFileBytes;

class ReferenceDictionary {
 public:
  ReferenceDictionary() : buckets_(Dictionary::kBucketCount) {}

  struct Entry {
    uint32_t textRef;
    uint32_t bucket;
    size_t position;  // in its bucket; SIZE_MAX when in none
  };

  const char* WordText(uint32_t textRef) const {
    for (const std::string& block : texts_) {
      if (textRef < kTextBlockBytes)
        return textRef < Count(block) ? block.data() + textRef : nullptr;
      textRef -= kTextBlockBytes;
    }
    return nullptr;
  }

  // Whether the text at textRef, which exists, starts its block or follows a word's end,
  // ends within the block's text, and is held by no entry before (held records it).
  bool StoredWordOfItsOwn(uint32_t textRef, std::set<uint32_t>* held) const {
    const std::string& block = texts_[textRef / kTextBlockBytes];
    size_t offset = textRef % kTextBlockBytes;
    if (offset > 0 && block[offset - 1] != '\0') return false;
    if (block.find('\0', offset) == std::string::npos) return false;
    return held->insert(textRef).second;
  }

  // The index of the entry found or added, or -1.
  int FindWord(const char* word, uint32_t bucket, bool add) {
    bucket &= Dictionary::kBucketCount - 1;
    for (int entry : buckets_[bucket]) {
      const char* text = WordText(entries_[entry].textRef);
      if (text != nullptr && Dictionary::SameWord(word, text) == 0) return entry;
    }
    if (!add) return -1;
    size_t length = strlen(word);
    size_t block = 0;
    while (block < texts_.size() && Count(texts_[block]) + length > Dictionary::kMaxWordLength) {
      ++block;
    }
    if (block == texts_.size()) texts_.emplace_back();
    std::string& text = texts_[block];
    uint32_t textRef = static_cast<uint32_t>(block) * kTextBlockBytes + Count(text);
    text.append(word, length + 1);
    entries_.push_back({textRef, bucket, buckets_[bucket].size()});
    buckets_[bucket].push_back(static_cast<int>(entries_.size() - 1));
    return static_cast<int>(entries_.size() - 1);
  }

  // As Load would leave it after a save: the blocks that hold text, one empty block more,
  // every entry with a text appended to its word's bucket in entry order.
  void SaveAndLoad() {
    std::vector<std::string> kept;
    for (std::string& block : texts_) {
      if (!block.empty()) kept.push_back(std::move(block));
    }
    LoadFrom(entries_, std::move(kept));
  }

  void LoadFrom(std::vector<Entry> entries, std::vector<std::string> texts) {
    texts_ = std::move(texts);
    texts_.emplace_back();
    entries_ = std::move(entries);
    for (std::vector<int>& bucket : buckets_) bucket.clear();
    std::set<uint32_t> held;
    for (size_t i = 0; i < entries_.size(); ++i) {
      const char* text = WordText(entries_[i].textRef);
      entries_[i].position = SIZE_MAX;
      if (text == nullptr || !StoredWordOfItsOwn(entries_[i].textRef, &held)) continue;
      uint32_t bucket = Dictionary::Hash(text);
      entries_[i].bucket = bucket;
      entries_[i].position = buckets_[bucket].size();
      buckets_[bucket].push_back(static_cast<int>(i));
    }
  }

  int GenerateProposals(const char* prefix) {
    proposals_.clear();
    size_t length = strlen(prefix);
    for (const std::vector<int>& bucket : buckets_) {
      for (int entry : bucket) {
        const char* text = WordText(entries_[entry].textRef);
        if (text != nullptr && CompareAsciiNoCase(text, prefix, length) == 0) {
          proposals_.push_back(text);
        }
      }
    }
    proposals_.sort([](const char* a, const char* b) { return CompareAsciiNoCase(a, b) < 0; });
    return static_cast<int>(proposals_.size());
  }

  const char* GetProposal(int32_t index) const {
    if (index < 0) return nullptr;
    for (const char* text : proposals_) {
      if (index-- == 0) return text;
    }
    return nullptr;
  }

  const Entry& At(int entry) const { return entries_[entry]; }
  size_t EntryCount() const { return entries_.size(); }
  const std::vector<int>& Bucket(uint32_t bucket) const { return buckets_[bucket]; }

 private:
  static uint32_t Count(const std::string& block) { return static_cast<uint32_t>(block.size()); }

  std::vector<std::vector<int>> buckets_;
  std::vector<Entry> entries_;
  std::vector<std::string> texts_;
  std::list<const char*> proposals_;
};

class DictionaryDifferentialTest : public ::testing::Test {
 protected:
  // Short words over letters that fold in pairs and bytes that do not, many of them sharing
  // their last five bytes (one bucket), now and then a very long one.
  std::string RandomWord() {
    static const char kLetters[] = "aAbBnNsS\xC4\xE4\x9F\xFF\xD7\xF7\x8A\x9A-1";
    std::uniform_int_distribution<int> letter(0, sizeof(kLetters) - 2);
    std::uniform_int_distribution<int> length(1, 5);
    std::uniform_int_distribution<int> kind(0, 99);
    int k = kind(random_);
    std::string word;
    for (int n = length(random_); n > 0; --n) word += kLetters[letter(random_)];
    if (k < 30) word += "tions";
    if (k == 99)
      word += std::string(std::uniform_int_distribution<int>(20000, 99990)(random_), 'x');
    return word;
  }

  // The entry of the reference's entry within the dictionary, found by its place in its bucket.
  const WordEntry* Counterpart(int entry) const {
    if (entry < 0) return nullptr;
    const ReferenceDictionary::Entry& e = reference_.At(entry);
    return e.position == SIZE_MAX ? nullptr : dictionary_.Bucket(e.bucket)[e.position];
  }

  void ExpectSameLookup(const std::string& word, uint32_t bucket, bool add) {
    int expected = reference_.FindWord(word.c_str(), bucket, add);
    const WordEntry* found = dictionary_.FindWord(word.c_str(), bucket, add);
    ASSERT_EQ(found, Counterpart(expected)) << "word of " << word.size() << " bytes";
    if (found != nullptr) {
      EXPECT_EQ(found->textRef, reference_.At(expected).textRef);
    }
  }

  void ExpectSameContents() {
    for (uint32_t bucket = 0; bucket < Dictionary::kBucketCount; ++bucket) {
      const std::vector<WordEntry*>& entries = dictionary_.Bucket(bucket);
      ASSERT_EQ(entries.size(), reference_.Bucket(bucket).size()) << "bucket " << bucket;
      for (size_t i = 0; i < entries.size(); ++i) {
        uint32_t textRef = reference_.At(reference_.Bucket(bucket)[i]).textRef;
        ASSERT_EQ(entries[i]->textRef, textRef);
        ASSERT_STREQ(dictionary_.WordText(textRef), reference_.WordText(textRef));
      }
    }
    std::uniform_int_distribution<uint32_t> anyRef(0, 3 * kTextBlockBytes);
    for (uint32_t textRef : {anyRef(random_), anyRef(random_), kNoText, kTextBlockBytes - 1,
                             kTextBlockBytes, 2 * kTextBlockBytes + 5}) {
      const char* text = dictionary_.WordText(textRef);
      const char* expected = reference_.WordText(textRef);
      ASSERT_EQ(text == nullptr, expected == nullptr) << textRef;
      if (text != nullptr) {
        EXPECT_STREQ(text, expected) << textRef;
      }
    }
  }

  void ExpectSameProposals(const std::string& prefix) {
    SCOPED_TRACE("prefix of " + std::to_string(prefix.size()) + " bytes: " + prefix.substr(0, 8));
    int count = dictionary_.GenerateProposals(prefix.c_str());
    ASSERT_EQ(count, reference_.GenerateProposals(prefix.c_str()));
    for (int32_t i = -1; i <= count; ++i) {
      const char* proposal = dictionary_.GetProposal(i);
      const char* expected = reference_.GetProposal(i);
      ASSERT_EQ(proposal == nullptr, expected == nullptr) << i;
      if (proposal != nullptr) {
        ASSERT_STREQ(proposal, expected) << i;
      }
    }
  }

  // Lookups and additions under the word's own bucket and now and then another one, with
  // proposals for prefixes of the words met, in other cases, and the empty one.
  void RunOperations(int operations) {
    std::bernoulli_distribution add(0.6);
    std::bernoulli_distribution otherBucket(0.05);
    std::uniform_int_distribution<uint32_t> anyBucket(0, 5000);
    for (int n = 0; n < operations; ++n) {
      std::string word = RandomWord();
      uint32_t bucket = otherBucket(random_) ? anyBucket(random_) : Dictionary::Hash(word.c_str());
      ExpectSameLookup(word, bucket, add(random_));
      if (HasFatalFailure()) return;
      if (n % 97 == 0) {
        std::string prefix = word.substr(0, std::uniform_int_distribution<size_t>(0, 3)(random_));
        for (char& c : prefix) c = static_cast<char>(AsciiLower(static_cast<unsigned char>(c)));
        ExpectSameProposals(prefix);
        ExpectSameProposals("");
      }
    }
  }

  ScopedIndexFolder indexDir_;
  Dictionary dictionary_;
  ReferenceDictionary reference_;
  std::mt19937 random_{20261218};
};

TEST_F(DictionaryDifferentialTest, GeneratedWordsThroughSaveAndLoad) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    RunOperations(1500);
    ASSERT_NO_FATAL_FAILURE(ExpectSameContents());
    dictionary_.Save(Env::Default(), indexDir_.Location());
    ASSERT_EQ(dictionary_.Load(Env::Default(), indexDir_.Location()), S_OK);
    reference_.SaveAndLoad();
    ASSERT_NO_FATAL_FAILURE(ExpectSameContents());
  }
  ExpectSameProposals("");
  ExpectSameProposals("S");
}

// Files no build writes: one word stored twice, references past the stored text or into
// the middle of a word (none of which is a word).
TEST_F(DictionaryDifferentialTest, DamagedFiles) {
  std::string texts(sizeof(TextBlock), '\0');
  const char kWords[] = "stations\0Stations\0alpha\0ALPHA\0beta";
  uint32_t used = sizeof(kWords);
  memcpy(&texts[0], &used, 4);
  memcpy(&texts[4], kWords, sizeof(kWords));
  std::vector<ReferenceDictionary::Entry> entries;
  for (uint32_t textRef : {0u, 9u, 18u, 24u, 1u, 200u, kNoText, 18u, 3u, 30u, kTextBlockBytes}) {
    entries.push_back({textRef, 0, 0});
  }
  std::string roots(sizeof(WordEntryBlock), '\0');
  uint32_t count = static_cast<uint32_t>(entries.size());
  memcpy(&roots[0], &count, 4);
  for (size_t i = 0; i < entries.size(); ++i) {
    WordEntry entry = {entries[i].textRef, 0, kEndOfChain};
    memcpy(&roots[4 + 12 * i], &entry, sizeof(entry));
  }
  ASSERT_TRUE(WriteFileBytes(indexDir_.File("DictRoot.bin"), roots));
  ASSERT_TRUE(WriteFileBytes(indexDir_.File("DictWords.bin"), texts));
  ASSERT_EQ(dictionary_.Load(Env::Default(), indexDir_.Location()), S_OK);
  std::vector<std::string> blocks = {std::string(kWords, sizeof(kWords))};
  reference_.LoadFrom(entries, blocks);
  ASSERT_NO_FATAL_FAILURE(ExpectSameContents());
  for (const char* word :
       {"stations", "STATIONS", "tations", "ations", "alpha", "beta", "eta", "gamma", "ions"}) {
    SCOPED_TRACE(word);
    ExpectSameLookup(word, Dictionary::Hash(word), false);
    ExpectSameProposals(std::string(word).substr(0, 2));
  }
  RunOperations(600);
  ExpectSameProposals("");
}

}  // namespace
}  // namespace quorbix
