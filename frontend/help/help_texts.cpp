#include "frontend/help/help_texts.h"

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
      "appears under the search box. Double-click on the word suggested or remove it from your "
      "search string.";
  return text;
}

std::string HistoryText() {
  std::string text = kBreak;
  text +=
      "The history features shows the 50 latest searches done in Quorbix application. When you "
      "double-click at any search term the search is processed automatically. All duplicated "
      "search are removed so the history always are fresh with unique search terms.";
  return text;
}

std::string DocumentTypeText() {
  std::string text = kBreak;
  text += "You can index the following documents with Quorbix search engine:";
  text += kTwoBreaks;
  text += " -   Text documents with the extension .txt ";
  text += kBreak;
  text +=
      " - Word documents with the extension .doc (it is not possible to index .doc documents "
      "unless Microsoft word is installed)";
  text += kBreak;
  text += "-  WebPages with the extension .htm,.html";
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
