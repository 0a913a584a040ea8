// Result pages: one page of the ranked result of the last search as a document
// with a header (the query and the counts) and one block per shown result. The
// RTF and HTML pages share their layout and differ only in the fixed texts
// between the variable parts, which a PageFormat holds.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/platform/env.h"
#include "engine/platform/hresult.h"

namespace quorbix {

class IndexSearch;

struct PageFormat {
  // Writes a document path where the page needs it (link target or link text).
  using PathWriter = void (*)(FILE* out, const char* path);

  // Header: start, each query word followed by afterQueryWord, the documents found, the
  // range of ranks shown ("first - last").
  const char* headerStart;
  const char* afterQueryWord;
  const char* beforeFoundCount;
  const char* beforeShownRange;
  const char* headerEnd;

  // Block: the link to the document, its excerpt, its word count, then for each query
  // word its text and its count, marked as present or absent.
  const char* blockStart;
  PathWriter linkTarget;
  const char* afterLinkTarget;
  PathWriter linkText;  // null when the link shows its target
  const char* afterLink;
  const char* beforeWordCount;
  const char* afterWordCount;
  const char* wordPresent;
  const char* wordAbsent;
  const char* beforeWordText;
  const char* beforeHitCount;
  const char* afterHitCount;
  const char* blockEnd;

  const char* trailer;
};

// The page the front end shows in its rich text view: the link reads "<file://path>" with
// slashes, the form the view's link detection recognises.
extern const PageFormat kRtfPage;
// The page for browsers: each link opens its document in a new window.
extern const PageFormat kHtmlPage;

// Writes ranks first to first + count - 1 of search's last result to file in text mode,
// replacing it. S_OK (write errors are not detected), or E_ENGINE_OUTPUT when the file
// cannot be opened for writing (an empty path among them). With first below 0 or count
// below 1 the page holds the header with the range "0 - 0" and no blocks.
HRESULT WriteResultPage(const PageFormat& format, const IndexSearch& search, const OwnPath& file,
                        int32_t first, int32_t count);

}  // namespace quorbix
