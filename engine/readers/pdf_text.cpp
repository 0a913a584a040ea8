#include "engine/readers/pdf_text.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/readers/pdf_content.h"

namespace quorbix {

namespace {

// The content of a page: its one stream, or its streams joined (a token may not span
// two of them, so a line end between them changes nothing).
std::string PageContent(PdfDocument* document, const PdfObject& page) {
  std::string content;
  const PdfObject* value = page.Get("Contents");
  if (value == nullptr) return content;
  const PdfObject& resolved = document->Resolve(*value);
  std::string part;
  if (resolved.IsArray()) {
    for (const PdfObject& item : resolved.items) {
      if (document->StreamData(item, &part) == PdfDecodeResult::kDecoded) {
        content += part;
        content += '\n';
      }
    }
  } else if (document->StreamData(*value, &part) == PdfDecodeResult::kDecoded) {
    content.swap(part);
  }
  return content;
}

struct Node {
  const PdfObject* dictionary;
  const PdfObject* resources;  // inherited from the nodes above, or null
  int depth;
};

}  // namespace

void ExtractPdfText(PdfDocument* document, PdfTextOutput* output) {
  const PdfObject& root = document->Get(document->Trailer(), "Root");
  const PdfObject* top = root.Get("Pages");
  if (top == nullptr) return;
  PdfContent content(document, output);
  std::unordered_set<uint32_t> seen;  // a node met twice is a loop in the tree, or damage
  if (top->IsReference()) seen.insert(top->objectNumber);
  std::vector<Node> pending;
  pending.push_back({&document->Resolve(*top), nullptr, 0});
  size_t pages = 0;
  while (!pending.empty() && pages < kMaxPdfPages && !output->Full()) {
    const Node node = pending.back();
    pending.pop_back();
    if (!node.dictionary->IsDictionary()) continue;
    const PdfObject& own = document->Get(*node.dictionary, "Resources");
    const PdfObject* resources = own.IsDictionary() ? &own : node.resources;
    const PdfObject& kids = document->Get(*node.dictionary, "Kids");
    if (kids.IsArray() && !document->Get(*node.dictionary, "Type").IsName("Page")) {
      if (node.depth >= kMaxPdfTreeDepth) continue;
      // Backwards onto the stack, so that the first kid comes off first.
      for (size_t i = kids.items.size(); i-- > 0;) {
        const PdfObject& kid = kids.items[i];
        if (kid.IsReference() && !seen.insert(kid.objectNumber).second) continue;
        pending.push_back({&document->Resolve(kid), resources, node.depth + 1});
      }
      continue;
    }
    ++pages;
    static const PdfObject kNoResources;
    content.RunPage(PageContent(document, *node.dictionary),
                    resources != nullptr ? *resources : kNoResources);
  }
}

}  // namespace quorbix
