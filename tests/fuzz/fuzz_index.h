// What the index and query fuzz targets share: a real index written by the engine
// from a fixed set of documents, and the form in which a fuzz input carries the
// six index files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "engine/core/index_engine.h"
#include "engine/store/formats.h"
#include "engine/store/index_location.h"
#include "tests/fuzz/fuzz_files.h"

namespace quorbix {
namespace fuzzing {

// The six index files in the order a fuzz input carries them, with their block sizes.
struct IndexFile {
  const char* name;
  size_t blockBytes;
};
constexpr IndexFile kIndexFiles[] = {
    {kDictionaryEntriesFile, sizeof(WordEntryBlock)},
    {kDictionaryTextsFile, sizeof(TextBlock)},
    {kFileMapFile, sizeof(FileMapBlock)},
    {kFileNamesFile, sizeof(NameBlock)},
    {kPostingsFile, sizeof(PostingBlock)},
    {kPositionsFile, sizeof(PositionBlock)},
};
constexpr size_t kIndexFileCount = sizeof(kIndexFiles) / sizeof(kIndexFiles[0]);
// A section length with this bit set writes the file as it stands, without padding it
// to whole blocks (a file cut short).
constexpr uint32_t kUnpadded = 0x80000000u;

// Words the fixed documents share, so that searches over their index find several files.
constexpr const char* kDocumentTexts[][2] = {
    {"alpha.txt", "alpha beta gamma alpha 42 3.14 delta\n"},
    {"beta.txt", "Beta beta epsilon zeta eta theta alpha\n"},
    {"page.htm", "<html><body><p>gamma &amp; delta</p> omega alpha</body></html>\n"},
    {"notes.text", "iota kappa lambda mu nu xi omicron pi rho sigma tau upsilon\n"},
};

// Writes the fixed documents below docs and builds and saves their index in indexDir.
// False when the engine could not write it.
inline bool WriteRealIndex(const std::string& docs, const std::string& indexDir) {
  mkdir(docs.c_str(), 0700);
  for (const auto& document : kDocumentTexts) {
    if (!WriteFile(docs + "/" + document[0], document[1])) return false;
  }
  IndexEngine engine(Env::Default(), nullptr);
  return SUCCEEDED(engine.Init(IndexLocation(OwnPath(indexDir)), false)) &&
         SUCCEEDED(engine.AddIndexPath(docs.c_str())) &&
         SUCCEEDED(engine.Build(kTextMask | kHtmlMask)) && SUCCEEDED(engine.Commit());
}

// The six files of indexDir as one fuzz input: per file a 32-bit little-endian length and
// the bytes, the trailing zeros of its last block left out (the decoder pads them again).
inline std::string EncodeIndex(const std::string& indexDir) {
  std::string input;
  for (const IndexFile& file : kIndexFiles) {
    std::string bytes = ReadFile(indexDir + "/" + file.name);
    size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == '\0') --end;
    uint32_t length = static_cast<uint32_t>(end);
    for (int shift = 0; shift < 32; shift += 8) input += static_cast<char>(length >> shift);
    input.append(bytes, 0, end);
  }
  return input;
}

// The index of one document of words distinct words, built in indexDir from docs, as one
// fuzz input whose dictionary texts are all 0xFF bytes (counts included): a damaged file
// in which no stored text ends before its block does, once a load made each of its
// entries a word of up to 100,000 bytes. Empty when the engine could not build it.
inline std::string EncodeIndexWithDamagedTexts(const std::string& docs, const std::string& indexDir,
                                               int words) {
  mkdir(docs.c_str(), 0700);
  std::string text;
  for (int i = 0; i < words; ++i) text += "word" + std::to_string(i) + " ";
  if (!WriteFile(docs + "/words.txt", text)) return "";
  IndexEngine engine(Env::Default(), nullptr);
  if (FAILED(engine.Init(IndexLocation(OwnPath(indexDir)), false)) ||
      FAILED(engine.AddIndexPath(docs.c_str())) ||
      FAILED(engine.Build(kTextMask)) || FAILED(engine.Commit())) {
    return "";
  }
  const std::string texts = indexDir + "/" + kDictionaryTextsFile;
  std::string damaged(ReadFile(texts).size(), '\xFF');
  if (damaged.empty() || !WriteFile(texts, damaged)) return "";
  return EncodeIndex(indexDir);
}

// Writes the index files a fuzz input carries into indexDir: each section padded with
// zeros to whole blocks unless marked kUnpadded; a section the input lacks, or cuts
// short, gives a file of what is there.
inline void DecodeIndex(const uint8_t* data, size_t size, const std::string& indexDir) {
  size_t at = 0;
  for (const IndexFile& file : kIndexFiles) {
    uint32_t length = 0;
    for (int i = 0; i < 4 && at < size; ++i, ++at) length |= uint32_t{data[at]} << (8 * i);
    bool padded = (length & kUnpadded) == 0;
    length &= ~kUnpadded;
    size_t taken = length < size - at ? length : size - at;
    std::string bytes(reinterpret_cast<const char*>(data + at), taken);
    at += taken;
    if (padded && bytes.size() % file.blockBytes != 0) {
      bytes.resize((bytes.size() / file.blockBytes + 1) * file.blockBytes, '\0');
    }
    if (!WriteFile(indexDir + "/" + file.name, bytes)) abort();
  }
}

}  // namespace fuzzing
}  // namespace quorbix
