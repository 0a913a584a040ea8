// The suggestion panel alone, over an engine stand-in that answers the three
// calls it makes and records them.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "frontend/main/word_suggestions.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/window.h"

namespace quorbix {
namespace {

// Answers GetWrongSearchWord, GenerateWordProposals and GetWordProposal; the rest fail.
class ProposingEngine : public IEngine {
 public:
  std::string wrongWord;
  HRESULT wrongWordResult = S_OK;
  LONG proposals = 0;  // words "w0", "w1", ... for any prefix
  HRESULT generateResult = S_OK;
  std::vector<std::string> prefixes;  // of each GenerateWordProposals
  int fetched = 0;                    // GetWordProposal calls

  HRESULT STDMETHODCALLTYPE GetWrongSearchWord(BSTR* szWord) override {
    *szWord = SysAllocString(Wide(wrongWord).c_str());
    return wrongWordResult;
  }
  HRESULT STDMETHODCALLTYPE GenerateWordProposals(BSTR prefix, LONG* count) override {
    prefixes.push_back(Narrow(prefix));
    *count = SUCCEEDED(generateResult) ? proposals : 0;
    return generateResult;
  }
  HRESULT STDMETHODCALLTYPE GetWordProposal(LONG index, BSTR* szWord) override {
    ++fetched;
    *szWord = SysAllocString(Wide("w" + std::to_string(index)).c_str());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE init(VARIANT_BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE index(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ResetIndexPath() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE AddIndexPath(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE InitSearch(BSTR, VARIANT_BOOL*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ExecuteSearch(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateHTML(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CreateRTF(BSTR, LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetLinkText(LONG, LONG, LONG, BSTR*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_NoOfIndexedFiles(LONG*) override { return E_NOTIMPL; }

 private:
  static std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
  }
  static std::string Narrow(BSTR text) {
    std::string narrow;
    for (UINT i = 0; text != nullptr && i < SysStringLen(text); ++i) {
      narrow += static_cast<char>(text[i]);
    }
    return narrow;
  }
};

bool Shown(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

std::vector<std::string> Items(HWND list) {
  std::vector<std::string> items;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) items.push_back(ui::ListText(list, static_cast<int>(i)));
  return items;
}

// The panel's controls in a window of their own.
class WordSuggestionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                            nullptr);
    auto child = [&](const char* className) {
      return CreateWindowExA(0, className, "", WS_CHILD, 0, 0, 200, 100, host_, nullptr, nullptr,
                             nullptr);
    };
    controls_ = {child("STATIC"), child("STATIC"), child("STATIC"), child("LISTBOX"),
                 child("STATIC")};
  }
  void TearDown() override { DestroyWindow(host_); }

  HWND host_ = nullptr;
  WordSuggestions::Controls controls_ = {};
  ProposingEngine engine_;
};

TEST_F(WordSuggestionsTest, ProposesOnlyForARealWordAndListsTheFirstFewHundred) {
  const struct {
    const char* wrongWord;
    HRESULT wrongWordResult;
    LONG proposals;
    HRESULT generateResult;
    std::vector<std::string> prefixes;  // asked of the engine
    size_t listed;
    const char* more;  // "" when hidden
  } cases[] = {
      {"betx", S_OK, 3, S_OK, {"bet"}, 3, ""},
      {"Be", S_OK, 2, S_OK, {"Be"}, 2, ""},
      {"betx", S_OK, 0, S_OK, {"bet"}, 0, ""},
      {"betx", S_OK, 5, E_FAIL, {"bet"}, 0, ""},
      {"", S_OK, 138444, S_OK, {}, 0, ""},  // the empty prefix would list the dictionary
      {"gone", E_FAIL, 138444, S_OK, {}, 0, ""},
      {"pqrzz", S_OK, 300, S_OK, {"pqr"}, 300, ""},
      {"pqrzz", S_OK, 5000, S_OK, {"pqr"}, 300, "... and 4700 more words that begin with 'pqr'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.wrongWord << " " << c.proposals);
    ProposingEngine engine;
    engine.wrongWord = c.wrongWord;
    engine.wrongWordResult = c.wrongWordResult;
    engine.proposals = c.proposals;
    engine.generateResult = c.generateResult;
    WordSuggestions panel(&engine, controls_);
    panel.Show();
    const std::string named = SUCCEEDED(c.wrongWordResult) ? c.wrongWord : "";
    EXPECT_TRUE(Shown(controls_.frame));
    EXPECT_EQ(ui::WindowText(controls_.notFound), "Unable to find: '" + named + "'");
    EXPECT_EQ(engine.prefixes, c.prefixes);
    EXPECT_EQ(static_cast<size_t>(engine.fetched), c.listed);
    const std::vector<std::string> items = Items(controls_.list);
    ASSERT_EQ(items.size(), c.listed);
    if (c.listed > 0) {
      EXPECT_EQ(items.back(), "w" + std::to_string(c.listed - 1));
    }
    EXPECT_EQ(Shown(controls_.list), c.listed > 0);
    EXPECT_EQ(Shown(controls_.tryWord), c.listed > 0);
    EXPECT_EQ(Shown(controls_.moreWords), *c.more != '\0');
    if (*c.more != '\0') {
      EXPECT_EQ(ui::WindowText(controls_.moreWords), c.more);
    }
  }
}

TEST_F(WordSuggestionsTest, HideEmptiesThePanel) {
  engine_.wrongWord = "pqrzz";
  engine_.proposals = 400;
  WordSuggestions panel(&engine_, controls_);
  panel.Show();
  ASSERT_TRUE(Shown(controls_.moreWords));
  panel.Hide();
  for (HWND control : {controls_.frame, controls_.tryWord, controls_.list, controls_.moreWords}) {
    EXPECT_FALSE(Shown(control));
  }
  EXPECT_EQ(ui::WindowText(controls_.tryWord), "");
  EXPECT_EQ(SendMessageA(controls_.list, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(ui::WindowText(controls_.notFound), "Unable to find: 'pqrzz'");  // kept, hidden
}

TEST_F(WordSuggestionsTest, TheSelectedProposalTakesTheMissingWordsPlace) {
  engine_.wrongWord = " Betx ";
  engine_.proposals = 3;
  WordSuggestions panel(&engine_, controls_);
  panel.Show();
  std::string rebuilt = "untouched";
  EXPECT_EQ(panel.QueryWithProposal("alpha betx", &rebuilt), S_FALSE);  // nothing selected
  EXPECT_EQ(rebuilt, "untouched");
  SendMessageA(controls_.list, LB_SETCURSEL, 1, 0);
  EXPECT_EQ(panel.QueryWithProposal("  BETX  alpha   betx ", &rebuilt), S_OK);
  EXPECT_EQ(rebuilt, "w1 alpha w1");
  engine_.wrongWordResult = E_FAIL;
  EXPECT_EQ(panel.QueryWithProposal("alpha betx", &rebuilt), E_FAIL);
}

}  // namespace
}  // namespace quorbix
