#include "frontend/main/word_suggestions.h"

#include "frontend/main/search_query.h"
#include "frontend/ui/com_text.h"
#include "frontend/ui/control_text.h"

namespace quorbix {

namespace {

constexpr size_t kPrefixLength = 3;

}  // namespace

WordSuggestions::WordSuggestions(IEngine* engine, const Controls& controls)
    : engine_(engine), controls_(controls) {}

std::string WordSuggestions::MissingWord() const {
  Bstr wrong;
  return SUCCEEDED(engine_->GetWrongSearchWord(wrong.out())) ? wrong.Ansi() : std::string();
}

LONG WordSuggestions::CountProposals(const std::string& word) const {
  if (word.empty()) return 0;
  Bstr prefix(word.substr(0, kPrefixLength));
  LONG count = 0;
  if (prefix.get() == nullptr || FAILED(engine_->GenerateWordProposals(prefix.get(), &count))) {
    return 0;
  }
  return count;
}

void WordSuggestions::Show() {
  ShowWindow(controls_.frame, SW_SHOW);
  const std::string word = MissingWord();
  SetWindowTextA(controls_.notFound, ("Unable to find: '" + word + "'").c_str());
  ShowWindow(controls_.notFound, SW_SHOW);
  const LONG count = CountProposals(word);
  SendMessageA(controls_.list, LB_RESETCONTENT, 0, 0);
  ShowWindow(controls_.moreWords, SW_HIDE);
  if (count < 1) {
    ShowWindow(controls_.tryWord, SW_HIDE);
    ShowWindow(controls_.list, SW_HIDE);
    return;
  }
  const std::string hint = "Doubleclick on one of the words listed below to replace '" + word + "'";
  SetWindowTextA(controls_.tryWord, hint.c_str());
  ShowWindow(controls_.tryWord, SW_SHOW);
  ListProposals(count, word.substr(0, kPrefixLength));
}

void WordSuggestions::ListProposals(LONG count, const std::string& prefix) {
  HWND list = controls_.list;
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  const LONG listed = count < kListedProposals ? count : kListedProposals;
  for (LONG i = 0; i < listed; ++i) {
    Bstr proposal;
    if (FAILED(engine_->GetWordProposal(i, proposal.out()))) continue;
    SendMessageA(list, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(proposal.Ansi().c_str()));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ShowWindow(list, SW_SHOW);
  if (count > listed) {
    const std::string more = "... and " + std::to_string(count - listed) +
                             " more words that begin with '" + prefix + "'";
    SetWindowTextA(controls_.moreWords, more.c_str());
    ShowWindow(controls_.moreWords, SW_SHOW);
  }
}

void WordSuggestions::Hide() {
  SetWindowTextA(controls_.tryWord, "");
  ShowWindow(controls_.tryWord, SW_HIDE);
  ShowWindow(controls_.list, SW_HIDE);
  SendMessageA(controls_.list, LB_RESETCONTENT, 0, 0);
  ShowWindow(controls_.moreWords, SW_HIDE);
  ShowWindow(controls_.frame, SW_HIDE);
}

HRESULT WordSuggestions::QueryWithProposal(const std::string& query, std::string* rebuilt) const {
  Bstr wrong;
  const HRESULT hr = engine_->GetWrongSearchWord(wrong.out());
  if (FAILED(hr)) return hr;
  const LRESULT selected = SendMessageA(controls_.list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR) return S_FALSE;
  const std::string proposal = TrimSpaces(ui::ListText(controls_.list, static_cast<int>(selected)));
  *rebuilt = ReplaceMissingWord(TrimSpaces(query), TrimSpaces(wrong.Ansi()), proposal);
  return S_OK;
}

}  // namespace quorbix
