#include "engine/search/result_writer.h"

#include <cstring>

#include "engine/search/index_search.h"

namespace quorbix {

namespace {

// In the link every backslash becomes a slash, the form the rich text view detects as a
// file link. Braces are escaped so that a path cannot end or open an RTF group; after the
// slashes no backslash is left to escape.
void WriteRtfLinkPath(FILE* out, const char* path) {
  for (const char* p = path; *p != '\0'; ++p) {
    switch (*p) {
      case '\\':
        fputc('/', out);
        break;
      case '{':
      case '}':
        fputc('\\', out);
        fputc(*p, out);
        break;
      default:
        fputc(*p, out);
    }
  }
}

// A path is written as it is except for the characters that would end the attribute or
// open markup.
void WriteHtmlPath(FILE* out, const char* path) {
  for (const char* p = path; *p != '\0'; ++p) {
    switch (*p) {
      case '&':
        fputs("&amp;", out);
        break;
      case '<':
        fputs("&lt;", out);
        break;
      case '>':
        fputs("&gt;", out);
        break;
      case '"':
        fputs("&quot;", out);
        break;
      default:
        fputc(*p, out);
    }
  }
}

// The ranks a page shows, counted from 0, and the range its header gives, counted from 1.
struct PageRange {
  int64_t firstRank = 0;
  int64_t lastRank = -1;  // below firstRank: no blocks
  uint32_t shownFirst = 0;
  uint32_t shownLast = 0;
};

PageRange ComputeRange(int32_t first, int32_t count, uint32_t found) {
  PageRange range;
  if (first < 0 || count < 1) return range;
  range.firstRank = first;
  range.lastRank = static_cast<int64_t>(first) + count - 1;
  uint32_t end = static_cast<uint32_t>(first) + static_cast<uint32_t>(count);
  range.shownFirst = static_cast<uint32_t>(first) + 1;
  range.shownLast = end - 1 < found ? end : found;
  return range;
}

// The stored text of query word i; null when the dictionary has none for it.
const char* QueryWordText(const IndexSearch& search, uint32_t i) {
  const Dictionary* dictionary = search.Index().GetDictionary();
  const WordEntry* word = search.QueryWord(i);
  if (dictionary == nullptr || word == nullptr) return nullptr;
  return dictionary->WordText(word->textRef);
}

void WriteText(FILE* out, const char* text) {
  if (text != nullptr) fputs(text, out);
}

void WriteNumber(FILE* out, uint32_t value) { fprintf(out, "%u", static_cast<unsigned>(value)); }

void WriteHeader(FILE* out, const PageFormat& format, const IndexSearch& search, uint32_t found,
                 const PageRange& range) {
  fputs(format.headerStart, out);
  for (uint32_t i = 0; i < search.QueryWordCount(); ++i) {
    WriteText(out, QueryWordText(search, i));
    fputs(format.afterQueryWord, out);
  }
  fputs(format.beforeFoundCount, out);
  WriteNumber(out, found);
  fputs(format.beforeShownRange, out);
  WriteNumber(out, range.shownFirst);
  fputs(" - ", out);
  WriteNumber(out, range.shownLast);
  fputs(format.headerEnd, out);
}

void WriteBlock(FILE* out, const PageFormat& format, const IndexSearch& search,
                const ResultEntry& result) {
  const FileEntry& file = *result.fileEntry;
  fputs(format.blockStart, out);
  format.linkTarget(out, result.path);
  fputs(format.afterLinkTarget, out);
  if (format.linkText != nullptr) format.linkText(out, result.path);
  fputs(format.afterLink, out);
  // The excerpt is a fixed field of the file table; a damaged one may lack its zero byte.
  fwrite(file.excerpt, 1, strnlen(file.excerpt, kExcerptChars), out);
  fputs(format.beforeWordCount, out);
  WriteNumber(out, file.wordCount);
  fputs(format.afterWordCount, out);
  for (uint32_t i = 0; i < search.QueryWordCount(); ++i) {
    fputs(result.hits[i] > 0 ? format.wordPresent : format.wordAbsent, out);
    fputs(format.beforeWordText, out);
    WriteText(out, QueryWordText(search, i));
    fputs(format.beforeHitCount, out);
    WriteNumber(out, result.hits[i]);
    fputs(format.afterHitCount, out);
  }
  fputs(format.blockEnd, out);
}

}  // namespace

const PageFormat kRtfPage = {
    // headerStart
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red0\\green128\\blue0;\\red128\\green0\\blue0;\\red160\\green160\\blue160;}"
    "\\viewkind4\\uc1\\pard\\cf0\\lang1044\\f0\\fs36 \n"
    "You searched for: \\b ",
    // afterQueryWord
    " ",
    // beforeFoundCount
    "\\par\\fs20\\b0 Documents found : \\b ",
    // beforeShownRange
    "\\par\\b0 Documents shown : \\b ",
    // headerEnd
    "\\b0\\par ",
    // blockStart
    "\\par<file://",
    WriteRtfLinkPath,
    // afterLinkTarget
    ">\\par ",
    nullptr,
    // afterLink
    "",
    // beforeWordCount
    "....\\par \\fs16\\cf3 Words in document: ",
    // afterWordCount
    "\\par Search statistics: ",
    // wordPresent, wordAbsent: green, dark red
    "\\cf1 ",
    "\\cf2 ",
    // beforeWordText
    " ",
    // beforeHitCount
    "\\cf3 (",
    // afterHitCount
    ")\\cf0 ",
    // blockEnd
    "\\fs20\\par ",
    // trailer
    "\\par }",
};

const PageFormat kHtmlPage = {
    // headerStart
    "<html><HEAD><TITLE>Quorbix - s&oslash;keresultater</TITLE></HEAD>"
    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#000099\" VLINK=\"#660066\">"
    "<table width=\"95%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">"
    "<tr> "
    "<td> "
    "<p><font face=\"Verdana\" size=\"3\">You searched for :<b> ",
    // afterQueryWord
    " ",
    // beforeFoundCount
    "</b></font></p>"
    "<p><font face=\"Verdana\" size=\"1\">Documents found :<b> ",
    // beforeShownRange
    "</b><br>"
    "Documents shown :<b> ",
    // headerEnd
    "</b></font></p>"
    "<p><font face=\"Verdana\" size=\"3\"><b><br></b></font></p>"
    "</td>"
    "</tr>",
    // blockStart
    "<tr>"
    "<td>"
    "<p><b><font face=\"Verdana\" size=\"1\"><a href=\"",
    WriteHtmlPath,
    // afterLinkTarget
    "\" target=_blank>",
    WriteHtmlPath,
    // afterLink
    "</a></font></b> <font face=\"Verdana\" size=\"1\"><br>",
    // beforeWordCount
    "....</font><br>"
    "<font color=\"#555555\" face=\"Verdana\" size=\"1\">Words in document: ",
    // afterWordCount
    "<br>Search statistics:",
    // wordPresent, wordAbsent: green, dark red
    "<font color=\"#006600\">",
    "<font color=\"#660000\">",
    // beforeWordText
    "",
    // beforeHitCount
    "</font>(",
    // afterHitCount
    ") ",
    // blockEnd
    "<br></font></p>"
    "</td>"
    "</tr>",
    // trailer
    "</table>"
    "</body>"
    "</html>",
};

HRESULT WriteResultPage(const PageFormat& format, const IndexSearch& search, const OwnPath& file,
                        int32_t first, int32_t count) {
  if (file.empty()) return E_ENGINE_OUTPUT;
  const ResultList& results = search.Results();
  uint32_t found = static_cast<uint32_t>(results.size());
  PageRange range = ComputeRange(first, count, found);

  FILE* out = search.Index().GetEnv()->OpenOwnStream(file, "w+t");
  if (out == nullptr) return E_ENGINE_OUTPUT;
  WriteHeader(out, format, search, found, range);
  int64_t rank = 0;
  for (const std::unique_ptr<ResultEntry>& result : results) {
    if (rank > range.lastRank) break;
    if (rank >= range.firstRank) WriteBlock(out, format, search, *result);
    ++rank;
  }
  fputs(format.trailer, out);
  fclose(out);
  return S_OK;
}

}  // namespace quorbix
