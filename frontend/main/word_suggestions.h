// Word suggestions: when a search word is not in the index, the search page
// names it and lists the dictionary words that begin like it; a double-clicked
// proposal takes the missing word's place in the query.
#pragma once

#include <windows.h>

#include <string>

#include "engine/interface/iengine.h"

namespace quorbix {

// Proposals listed at most; the rest are only counted, so that a prefix shared by thousands
// of words keeps the window responsive.
constexpr LONG kListedProposals = 300;

class WordSuggestions {
 public:
  // The controls of the suggestion panel (not owned; they outlive this object).
  struct Controls {
    HWND frame;      // the panel, shown while a word is missing
    HWND notFound;   // names the missing word
    HWND tryWord;    // asks to pick a proposal
    HWND list;       // the proposals
    HWND moreWords;  // how many proposals are not listed
  };

  // engine (borrowed) outlives this object.
  WordSuggestions(IEngine* engine, const Controls& controls);

  // Shows the missing word of the last search and the proposals for its first three
  // characters. A failing engine call is passed over: the word stays empty, the count 0.
  void Show();
  // Empties and hides the proposals, then the panel.
  void Hide();
  // query with the selected proposal in place of the missing word, in any letter case, and
  // runs of spaces collapsed. S_FALSE when no proposal is selected; an engine failure as it
  // came.
  HRESULT QueryWithProposal(const std::string& query, std::string* rebuilt) const;

 private:
  // The engine's missing word ("" when the call fails).
  std::string MissingWord() const;
  // The number of proposals for word's prefix; 0 for an empty word, which would propose
  // the whole dictionary.
  LONG CountProposals(const std::string& word) const;
  void ListProposals(LONG count, const std::string& prefix);

  IEngine* engine_;
  Controls controls_;
};

}  // namespace quorbix
