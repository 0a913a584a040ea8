// The documents the test indexes: generated, so that the checks know what a search
// must find. Text and HTML documents are indexed; the one Word document is not, as
// the test leaves Word documents out.
#pragma once

#include <string>

namespace quorbix {
namespace e2e {

// In 40 text and 5 HTML documents: three result pages (20, 20 and 5).
constexpr wchar_t kPagedWord[] = L"harbour";
constexpr int kPagedWordHits = 45;
// In 6 HTML documents; searched for misspelt, then found through the suggestion.
constexpr wchar_t kSuggestedWord[] = L"lighthouse";
constexpr wchar_t kMisspeltWord[] = L"lighthuose";
constexpr int kSuggestedWordHits = 6;

// In one text document only, "invoice.exe#.txt", planted beside a program "invoice.exe": a
// link to it read as a URL would name the program.
constexpr wchar_t kPlantedWord[] = L"quittance";
constexpr wchar_t kPlantedDocument[] = L"invoice.exe#.txt";

// In every document of the bulk folder, and in no other.
constexpr wchar_t kBulkWord[] = L"quicksilver";

// A text document one byte past the size limit: the build passes it over, as too large.
constexpr wchar_t kOversizeDocument[] = L"oversize.txt";
// In the documents written for a build that is cancelled: never in the saved index.
constexpr wchar_t kCancelledWord[] = L"zeppelin";
constexpr int kCancelledDocuments = 20;

// Writes the documents under root (a folder path ending in a backslash); returns the
// number of text and HTML documents written, or -1 on failure.
int WriteTestCorpus(const std::wstring& root);
// Makes folder (ending in a backslash) with copies text documents of almost the largest size
// that is indexed, so that a build over them lasts some seconds: one file of generated words,
// the others hard links to it, which take no room. Returns copies, or -1 on failure.
int WriteBulkDocuments(const std::wstring& folder, int copies);
// Makes folder (ending in a backslash) with kCancelledDocuments small text documents holding
// kCancelledWord; false on failure.
bool WriteCancelledDocuments(const std::wstring& folder);

}  // namespace e2e
}  // namespace quorbix
