// The fixed texts of the help window's four topics, composed with CR LF line breaks.
#pragma once

#include <string>

namespace quorbix {
namespace help {

// The topic "Create index": the first index, rebuilding it, and the build's limits.
std::string CreateIndexText();
// The topic "Search results": what the results panel shows and the word suggestions.
std::string SearchResultsText();
// The topic "History": the list of the latest searches.
std::string HistoryText();
// The topic "Document type": the kinds of documents that can be indexed.
std::string DocumentTypeText();

}  // namespace help
}  // namespace quorbix
