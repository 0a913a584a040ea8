// The on-disk formats of the index, in one place. Every index file is a plain
// sequence of whole blocks with no header, each block the memory image of one
// of the structures below (little-endian: both builds target x86-64). A block
// starts with a 32-bit count of used slots or bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/platform/env.h"

namespace quorbix {

constexpr uint32_t kNoText = 0xFFFFFFFF;      // WordEntry::textRef before its text is stored
constexpr uint32_t kEndOfChain = 0xFFFFFFFF;  // no (further) posting

// "DictRoot.bin": one entry per distinct word.
struct WordEntry {
  uint32_t textRef;       // text block index * kTextBlockBytes + offset in its text area
  uint32_t occurrences;   // occurrences counted over all indexed documents
  uint32_t firstPosting;  // newest posting of the word, or kEndOfChain
};
static_assert(sizeof(WordEntry) == 12, "WordEntry layout");

constexpr uint32_t kWordEntriesPerBlock = 10000;
struct WordEntryBlock {
  uint32_t count;
  WordEntry entries[kWordEntriesPerBlock];
};
static_assert(sizeof(WordEntryBlock) == 120004, "word entry block layout");

// "DictWords.bin": zero-terminated word texts, back to back.
constexpr uint32_t kTextBlockBytes = 100000;
struct TextBlock {
  uint32_t count;
  char text[kTextBlockBytes];
};
static_assert(sizeof(TextBlock) == 100004, "text block layout");

// "FileMap.bin": one entry per document taken up by a build.
constexpr uint32_t kExcerptChars = 200;
struct FileEntry {
  uint16_t fileNo;
  uint16_t reserved;
  uint32_t wordCount;
  char excerpt[kExcerptChars + 1];
  char padding[3];
  uint32_t nameRef;  // name block index * kNameBlockBytes + offset in its text area
};
static_assert(sizeof(FileEntry) == 216, "FileEntry layout");
static_assert(offsetof(FileEntry, excerpt) == 8, "FileEntry layout");
static_assert(offsetof(FileEntry, nameRef) == 212, "FileEntry layout");

constexpr uint32_t kFileEntriesPerBlock = 500;
struct FileMapBlock {
  uint32_t count;
  FileEntry entries[kFileEntriesPerBlock];
};
static_assert(sizeof(FileMapBlock) == 108004, "file map block layout");

// "FileNames.bin": zero-terminated full paths, back to back.
constexpr uint32_t kNameBlockBytes = 25000;
struct NameBlock {
  uint32_t count;
  char text[kNameBlockBytes];
};
static_assert(sizeof(NameBlock) == 25004, "name block layout");

// "WordMap.bin": one posting per word and document.
struct Posting {
  uint16_t fileNo;
  uint16_t hitCount;  // occurrences in the document, at most 65,535
  uint32_t reserved;  // always 0
  uint32_t next;      // the word's next older posting, or kEndOfChain
};
static_assert(sizeof(Posting) == 12, "Posting layout");

constexpr uint32_t kPostingsPerBlock = 10000;
struct PostingBlock {
  uint32_t count;
  Posting postings[kPostingsPerBlock];
};
static_assert(sizeof(PostingBlock) == 120004, "posting block layout");

// "WordPos.bin": loaded and saved, never filled.
constexpr uint32_t kPositionSlotsPerBlock = 10000;
struct PositionBlock {
  uint32_t count;
  uint32_t slots[kPositionSlotsPerBlock];
};
static_assert(sizeof(PositionBlock) == 40004, "position block layout");

// One record of a build's scratch list.
struct ScratchRecord {
  FindData findData;    // as the file search returned it
  char path[kMaxPath];  // directory, separator, file name; zero-terminated
};
static_assert(sizeof(ScratchRecord) == 580, "scratch record layout");

constexpr const char kDictionaryEntriesFile[] = "DictRoot.bin";
constexpr const char kDictionaryTextsFile[] = "DictWords.bin";
constexpr const char kFileMapFile[] = "FileMap.bin";
constexpr const char kFileNamesFile[] = "FileNames.bin";
constexpr const char kPostingsFile[] = "WordMap.bin";
constexpr const char kPositionsFile[] = "WordPos.bin";
// Every index file, in the order a save writes them.
constexpr const char* const kIndexFileNames[] = {kDictionaryEntriesFile, kDictionaryTextsFile,
                                                 kFileMapFile,           kFileNamesFile,
                                                 kPostingsFile,          kPositionsFile};
constexpr size_t kIndexFileCount = sizeof(kIndexFileNames) / sizeof(kIndexFileNames[0]);

// "WordRules.bin": the word rules (code page and tables) the index was built under, one
// WordRulesBlock. It is saved and replaced with the six files in the same save, so that it
// always speaks of the index beside it; an index whose record is missing, damaged or names
// other rules is not read.
constexpr const char kWordRulesFile[] = "WordRules.bin";
constexpr uint32_t kWordRulesMagic = 0x52575351;  // "QSWR" as the file shows it
struct WordRulesBlock {
  uint32_t count;     // 1
  uint32_t magic;     // kWordRulesMagic
  uint32_t codePage;  // the ANSI code page's number (65001 for UTF-8)
  uint32_t reserved;  // 0
  uint64_t signature; // WordRules::Signature
};
static_assert(sizeof(WordRulesBlock) == 24, "word rules block layout");

// Every file that a save writes and replaces together: the index files and the record of
// their word rules.
constexpr const char* const kSavedFileNames[] = {kDictionaryEntriesFile, kDictionaryTextsFile,
                                                 kFileMapFile,           kFileNamesFile,
                                                 kPostingsFile,          kPositionsFile,
                                                 kWordRulesFile};
constexpr size_t kSavedFileCount = sizeof(kSavedFileNames) / sizeof(kSavedFileNames[0]);
// A save writes each index file first under its own name followed by this suffix.
constexpr const char kNewFileSuffix[] = ".new";

// The index file that a save replaces is kept under its own name followed by this suffix
// from just before its new version takes its name until the marker is gone, so that a
// save that cannot be completed puts the old index back.
constexpr const char kOldFileSuffix[] = ".old";

// "Quorbix_save.tmp": exists only while a save's new files replace the old ones, every
// one of them whole and on the disk by then. It is one SaveMarker and vouches for exactly
// the files it lists: a new file (or, once renamed, the index file) of another size or
// checksum is no part of this save. A marker of another length, magic or checksum is
// damaged and vouches for nothing. While every file it lists is there as it says, the
// save is completed; otherwise the old files are put back.
constexpr const char kSaveMarkerFile[] = "Quorbix_save.tmp";
constexpr uint32_t kSaveMarkerMagic = 0x324D5351;  // "QSM2" as the file shows it
// An earlier version's marker: its save kept no old file aside, so it can only be completed
// (every file as it says) or thrown away with its new files.
constexpr uint32_t kFirstSaveMarkerMagic = 0x4B4D5351;  // "QSMK"
constexpr size_t kSavedNameBytes = 16;                  // the longest index file name fits
// SavedFile::flags: the index file was there when the marker was made, and is moved aside
// (name + kOldFileSuffix) before its new version takes its name.
constexpr uint32_t kSavedOldKeptAside = 1;

// One file of a save: its new version's length and the CRC-32C of all its bytes.
struct SavedFile {
  char name[kSavedNameBytes];  // the index file's name ("DictRoot.bin"), zero-padded
  uint64_t size;
  uint32_t checksum;
  uint32_t flags;  // kSavedOldKeptAside or 0; always 0 in a marker of kFirstSaveMarkerMagic
};
static_assert(sizeof(SavedFile) == 32, "saved file layout");

struct SaveMarker {
  uint32_t magic;      // kSaveMarkerMagic (or kFirstSaveMarkerMagic)
  uint32_t length;     // sizeof(SaveMarker), the file's own length
  uint32_t fileCount;  // files in use, 1 to kSavedFileCount, in the order they were written
  uint32_t reserved;   // 0
  SavedFile files[kSavedFileCount];
  uint32_t checksum;  // CRC-32C of every byte before it
  uint32_t padding;   // 0
};
static_assert(sizeof(SaveMarker) == 248, "save marker layout");
static_assert(offsetof(SaveMarker, checksum) == 240, "save marker layout");

constexpr const char kWordListFile[] = "Quorbix_001.tmp";
constexpr const char kHtmlListFile[] = "Quorbix_002.tmp";
constexpr const char kTextListFile[] = "Quorbix_003.tmp";
constexpr const char kPackageListFile[] = "Quorbix_004.tmp";
constexpr const char kPdfListFile[] = "Quorbix_005.tmp";

// Lock files: the build lock admits one build into the directory at a time, the files lock
// keeps a load from reading files that a save is replacing.
constexpr const char kBuildLockFile[] = "Quorbix_build.lock";
constexpr const char kFilesLockFile[] = "Quorbix_files.lock";

}  // namespace quorbix
