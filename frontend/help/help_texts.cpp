#include "frontend/help/help_texts.h"

#include "engine/readers/document_types.h"

namespace quorbix {
namespace help {

namespace {

constexpr char kBreak[] = "\r\n";
constexpr char kTwoBreaks[] = "\r\n\r\n";

}  // namespace

std::string CreateIndexText() {
  std::string text = kBreak;
  text += "You must create an index the first time you're using Quorbix PC search engine light.";
  text += kTwoBreaks;
  text += " Start searching after index is finished";
  text += kTwoBreaks;
  text +=
      " Update your index by building a new one. Quorbix PC search engine light is created "
      "smartly.";
  text += " This means that index building should not take more than approximately 5 minutes.";
  text += kTwoBreaks;
  text += "Users normally build a new index once a week.";
  text += kTwoBreaks;
  text += "Choose CREATE INDEX on the menu to make your first index.";
  text +=
      " Tick the document types, then the drives (removable ones too), or add folders with "
      "Add folder... Cancel stops a build that runs; the index you had is kept.";
  text += kTwoBreaks;
  text += "Quorbix PC search light has the following limitations: ";
  text += kBreak;
  text += " - Maximum number of documents 5 000";
  text += kBreak;
  text += " - Maximum size of unique document 3 MB";
  text += kTwoBreaks;
  text += " CLOSE ALL APPLICATIONS BEFORE YOU CREATE AN INDEX.";
  return text;
}

std::string SearchResultsText() {
  std::string text = kBreak;
  text +=
      "Quorbix is built on a sophisticated ranking algorithm that always gives you the best "
      "hit. ";
  text += kTwoBreaks;
  text += "The following information is printed in the results panel:";
  text += kTwoBreaks;
  text +=
      " - Total documents found where at least one word occurs. Results ordered by most word "
      "hit.";
  text += kBreak;
  text +=
      " - There is a page bar in the bottom of the results page. We're showing 20 hits in the "
      "results panel each time. Move forward and backwards with the page bar.";
  text += kBreak;
  text +=
      " - Search words are marked under each hit by the color green (found word) and red (not "
      "found word). A document where all search words is printed in green always comes first.";
  text += kBreak;
  text +=
      "-   Number of words in a document appears under each hit. This gives you a helpful hint "
      "by selecting the right document searched for. ";
  text += kTwoBreaks;
  text +=
      "If you type in a word that not occurs on your computer a word suggestions routine "
      "appears under the search box. Double-click on the word suggested (or select it and "
      "press Enter) or remove it from your search string.";
  text += kTwoBreaks;
  text +=
      "Click a link to open its document. Right-click it to open its folder or copy its path. "
      "Tab goes from link to link, Enter opens the one selected.";
  return text;
}

std::string HistoryText() {
  std::string text = kBreak;
  text +=
      "The history features shows the 50 latest searches done in Quorbix application. When you "
      "double-click at any search term (or select it and press Enter) the search is processed "
      "automatically. All duplicated search are removed so the history always are fresh with "
      "unique search terms.";
  text += kTwoBreaks;
  text += "Ctrl+Tab or Alt+O brings you to the history, Alt+W back to the word search.";
  return text;
}

std::string DocumentTypeText() {
  std::string text = kBreak;
  text += "You can index the following documents with Quorbix search engine:";
  text += kTwoBreaks;
  text += " -   Text documents with the extension " + ExtensionList(kTextMask);
  text += kBreak;
  text += " - Documents with the extension " + ExtensionList(kWordMask) +
          " (Word, RTF, Office Open XML and OpenDocument text). They are read without "
          "Microsoft "
          "Word, except password protected .doc documents and those of Word 6.0 and 95, "
          "which are read through Word where it is installed";
  text += kBreak;
  text += " - Spreadsheets and presentations with the extension " + ExtensionList(kSheetsMask);
  text += kBreak;
  text += " - PDF documents with the extension " + ExtensionList(kPdfMask) +
          ", also those encrypted without a password to open them";
  text += kBreak;
  text += "-  WebPages with the extension " + ExtensionList(kHtmlMask);
  text += kTwoBreaks;
  text +=
      "Password protected Office Open XML, OpenDocument and PDF files are not indexed. Text "
      "documents and web pages up to 3 MB are indexed, other documents up to 64 MB, and of "
      "each document the first 3 MB of its text.";
  text += kTwoBreaks;
  text += "Warning!";
  text += kBreak;
  text +=
      "Most of the documents with the extension .txt on a computer are read me files from "
      "producers of different applications installed. Also cookies from the webbrowser are "
      "stored in the .txt format. It is therefore smart not to index .txt files unless you "
      "write documents in that format.";
  text += kTwoBreaks;
  text += "This warning is especially important if the range of 5 000 documents are exceeded.";
  return text;
}

}  // namespace help
}  // namespace quorbix
