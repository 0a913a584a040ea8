// Bad calls to every IEngine member: null, empty and huge strings, numbers out of every
// range, windows that are not the caller's result view, calls in the wrong order and calls
// from inside an event handler. Each must end at once with a sound result and leave the
// engine working.
#include <richedit.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/interface/engine_fixture.h"

namespace quorbix {
namespace testing {
namespace {

// One call and what it must answer; check (when set) looks at what the call left.
struct BadCall {
  BadCall(std::string what, std::function<HRESULT(IEngine*)> call, HRESULT expected,
          std::function<void()> check = nullptr)
      : what(std::move(what)), call(std::move(call)), expected(expected), check(std::move(check)) {}
  std::string what;
  std::function<HRESULT(IEngine*)> call;
  HRESULT expected;
  std::function<void()> check;
};

void RunTable(IEngine* engine, const std::vector<BadCall>& calls) {
  for (const BadCall& c : calls) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.call(engine), c.expected);
    if (c.check) c.check();
  }
}

// A BSTR of length copies of fill, with a space after every word characters when word is
// not 0.
Bstr* HugeString(wchar_t fill, size_t length, size_t word = 0) {
  std::wstring text(length, fill);
  if (word != 0) {
    for (size_t i = word; i < length; i += word + 1) text[i] = L' ';
  }
  Bstr* b = new Bstr();
  *b->out() = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return b;
}

class BadCallsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    AddDocument("a.txt", "apple banana cherry\r\n");
    AddDocument("b.txt", "apple date\r\n");
    page_ = documents_.File("page.out");
    pageName_.reset(new Bstr(Widen(page_).c_str()));
    huge_.reset(HugeString(L'a', 1 << 20));
    hugeWords_.reset(HugeString(L'a', 1 << 20, 3));
    // Characters the ANSI code page lacks, which the conversion turns into '?'.
    hugeForeign_.reset(HugeString(L'\u4E00', 100000));
  }

  // The strings every BSTR argument is tried with: what each is, and the string.
  std::vector<std::pair<std::string, BSTR>> Strings() const {
    return {{"null", nullptr},
            {"empty", empty_.get()},
            {"huge", huge_->get()},
            {"huge with words", hugeWords_->get()},
            {"huge outside the code page", hugeForeign_->get()}};
  }

  // The page was written whole: it ends with its format's trailer.
  void ExpectWholePage(const char* trailer) {
    const std::string page = ReadFileBytes(page_);
    ASSERT_GE(page.size(), strlen(trailer));
    EXPECT_EQ(page.substr(page.size() - strlen(trailer)), trailer);
  }

  std::string page_;
  std::unique_ptr<Bstr> pageName_;
  Bstr empty_{L""};
  std::unique_ptr<Bstr> huge_;
  std::unique_ptr<Bstr> hugeWords_;
  std::unique_ptr<Bstr> hugeForeign_;
};

TEST_F(BadCallsTest, StringArgumentsOfEveryKind) {
  ASSERT_EQ(IndexDocuments(), S_OK);
  std::vector<BadCall> calls;
  for (const auto& [kind, text] : Strings()) {
    BSTR s = text;
    const bool empty = kind == "empty";
    calls.push_back({"AddIndexPath " + kind, [s](IEngine* e) { return e->AddIndexPath(s); },
                     empty ? S_OK : E_INVALIDARG});
    auto found = std::make_shared<VARIANT_BOOL>(VARIANT_TRUE);
    calls.push_back({"InitSearch " + kind,
                     [s, found](IEngine* e) { return e->InitSearch(s, found.get()); },
                     empty ? S_OK : E_ENGINE_NO_QUERY,
                     [found, empty] { EXPECT_EQ(*found, empty ? VARIANT_TRUE : VARIANT_FALSE); }});
    auto count = std::make_shared<LONG>(-1);
    calls.push_back({"GenerateWordProposals " + kind,
                     [s, count](IEngine* e) { return e->GenerateWordProposals(s, count.get()); },
                     S_OK, [count, empty] { EXPECT_EQ(*count, empty ? 4 : 0); }});
    calls.push_back(
        {"CreateRTF " + kind, [s](IEngine* e) { return e->CreateRTF(s, 0, 20); }, E_ENGINE_OUTPUT});
    calls.push_back({"CreateHTML " + kind, [s](IEngine* e) { return e->CreateHTML(s, 0, 20); },
                     E_ENGINE_OUTPUT});
  }
  RunTable(engine_.get(), calls);

  // The engine still works. (IndexDocuments drops the empty root: a build from it would
  // scan the whole current drive.)
  ASSERT_EQ(IndexDocuments(), S_OK);
  EXPECT_EQ(IndexedFiles(), 2);
  Bstr wrong;
  EXPECT_EQ(engine_->GetWrongSearchWord(wrong.out()), S_OK);
  EXPECT_EQ(wrong.str(), L"");
}

TEST_F(BadCallsTest, NumbersOutOfEveryRange) {
  ASSERT_EQ(IndexDocuments(), S_OK);
  Bstr apple(L"apple");
  VARIANT_BOOL found = VARIANT_FALSE;
  LONG results = 0;
  ASSERT_EQ(engine_->InitSearch(apple.get(), &found), S_OK);
  ASSERT_EQ(engine_->ExecuteSearch(&results), S_OK);
  ASSERT_EQ(results, 2);

  const struct {
    LONG first, count;
  } pages[] = {{-1, 20},           {0, -1},      {0, 0},       {INT_MIN, INT_MAX},
               {INT_MAX, INT_MAX}, {INT_MAX, 1}, {1, INT_MAX}, {INT_MIN, INT_MIN}};
  std::vector<BadCall> calls;
  BSTR name = pageName_->get();
  for (const auto& p : pages) {
    const std::string range = std::to_string(p.first) + ", " + std::to_string(p.count);
    calls.push_back({"CreateRTF " + range,
                     [name, p](IEngine* e) { return e->CreateRTF(name, p.first, p.count); }, S_OK,
                     [this] { ExpectWholePage("\\par }"); }});
    calls.push_back({"CreateHTML " + range,
                     [name, p](IEngine* e) { return e->CreateHTML(name, p.first, p.count); }, S_OK,
                     [this] { ExpectWholePage("</html>"); }});
  }
  Bstr prefix(L"");
  LONG proposals = 0;
  ASSERT_EQ(engine_->GenerateWordProposals(prefix.get(), &proposals), S_OK);
  for (LONG index : {LONG{INT_MIN}, LONG{-1}, proposals, LONG{INT_MAX}}) {
    auto word = std::make_shared<Bstr>();
    calls.push_back({"GetWordProposal " + std::to_string(index),
                     [index, word](IEngine* e) { return e->GetWordProposal(index, word->out()); },
                     S_OK,
                     [word] {
                       ASSERT_NE(word->get(), nullptr);
                       EXPECT_EQ(word->str(), L"");
                     }});
  }
  RunTable(engine_.get(), calls);
}

// A window of another process, when the desktop has one.
HWND OtherProcessWindow() {
  for (HWND window : {GetShellWindow(), GetDesktopWindow()}) {
    DWORD process = 0;
    if (window && GetWindowThreadProcessId(window, &process) && process != GetCurrentProcessId()) {
      return window;
    }
  }
  return nullptr;
}

LONG Handle(HWND window) { return static_cast<LONG>(reinterpret_cast<LONG_PTR>(window)); }

TEST_F(BadCallsTest, LinkTextFromWindowsThatAreNotTheResultView) {
  ASSERT_NE(LoadLibraryW(L"riched20.dll"), nullptr);
  std::string text(300, 'x');
  HWND view = CreateWindowExA(0, "RICHEDIT20A", text.c_str(), WS_POPUP | ES_MULTILINE, 0, 0, 400,
                              300, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(view, nullptr) << "no window: is there a display?";
  HWND label = CreateWindowExA(0, "STATIC", "a label of this process", WS_POPUP, 0, 0, 100, 20,
                               nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(label, nullptr);
  HWND destroyed = CreateWindowExA(0, "STATIC", "gone", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
  ASSERT_TRUE(DestroyWindow(destroyed));
  HWND other = OtherProcessWindow();
  ASSERT_NE(other, nullptr) << "no window of another process to try";

  const struct {
    const char* what;
    LONG wnd, min, max;
    HRESULT expected;
    size_t length;  // of the text read
  } cases[] = {
      {"the view, a range to the largest limit", Handle(view), 0, INT_MAX, S_OK, 259},
      {"the view, beyond its text", Handle(view), INT_MAX - 1, INT_MAX, S_OK, 0},
      {"the view, from the smallest start", Handle(view), INT_MIN, INT_MAX, S_OK, 0},
      {"a label of this process", Handle(label), 0, 10, S_OK, 0},
      {"a destroyed window", Handle(destroyed), 0, 10, E_INVALIDARG, 0},
      {"no window", 0, 0, 10, E_INVALIDARG, 0},
      {"the broadcast handle", Handle(HWND_BROADCAST), 0, 10, E_INVALIDARG, 0},
      {"a handle that names nothing", 0x7FFFFFF0, 0, 10, E_INVALIDARG, 0},
      {"a window of another process", Handle(other), 0, 10, E_INVALIDARG, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bstr read;
    EXPECT_EQ(engine_->GetLinkText(c.wnd, c.min, c.max, read.out()), c.expected);
    ASSERT_NE(read.get(), nullptr);
    EXPECT_EQ(read.str(), std::wstring(c.length, L'x'));
  }
  DestroyWindow(label);
  DestroyWindow(view);
}

TEST_F(BadCallsTest, CallsInTheWrongOrder) {
  Bstr apple(L"apple");
  Bstr root(Widen(documents_.Path()).c_str());
  auto size = std::make_shared<LONG>(-1);
  auto word = std::make_shared<Bstr>();
  auto expectSize = [size](LONG expected) {
    return [size, expected] { EXPECT_EQ(*size, expected); };
  };
  auto expectWord = [word](const wchar_t* expected) {
    return [word, expected] {
      ASSERT_NE(word->get(), nullptr);
      EXPECT_EQ(word->str(), expected);
    };
  };
  auto files = [this](LONG expected) {
    return [this, expected] { EXPECT_EQ(IndexedFiles(), expected); };
  };
  BSTR page = pageName_->get();
  BSTR a = apple.get();
  BSTR r = root.get();
  const std::vector<BadCall> steps = {
      {"search before init", [size](IEngine* e) { return e->ExecuteSearch(size.get()); },
       E_ENGINE_NOT_INITIALIZED, expectSize(0)},
      {"wrong word before any search",
       [word](IEngine* e) { return e->GetWrongSearchWord(word->out()); }, S_OK, expectWord(L"")},
      {"page before init", [page](IEngine* e) { return e->CreateRTF(page, 0, 20); }, S_OK,
       [this] { ExpectWholePage("\\par }"); }},
      {"index with no roots", [](IEngine* e) { return e->index(1); }, S_OK, files(0)},
      {"add a root", [r](IEngine* e) { return e->AddIndexPath(r); }, S_OK, nullptr},
      {"index no types", [](IEngine* e) { return e->index(0); }, S_OK, files(0)},
      {"index every bit", [](IEngine* e) { return e->index(-1); }, S_OK, files(2)},
      {"proposal before any list",
       [word](IEngine* e) { return e->GetWordProposal(0, word->out()); }, S_OK, expectWord(L"")},
      {"search before InitSearch", [size](IEngine* e) { return e->ExecuteSearch(size.get()); },
       E_ENGINE_NOT_OPEN, expectSize(0)},
      {"init loads the saved index", [](IEngine* e) { return e->init(VARIANT_TRUE); }, S_OK,
       files(2)},
      {"init again", [](IEngine* e) { return e->init(VARIANT_TRUE); }, S_OK, files(2)},
      {"query", [a](IEngine* e) { return e->InitSearch(a, nullptr); }, S_OK, nullptr},
      {"init between query and search", [](IEngine* e) { return e->init(VARIANT_TRUE); }, S_OK,
       nullptr},
      {"search after init dropped the query",
       [size](IEngine* e) { return e->ExecuteSearch(size.get()); }, E_ENGINE_NOT_OPEN,
       expectSize(0)},
      {"roots emptied twice",
       [](IEngine* e) {
         e->ResetIndexPath();
         return e->ResetIndexPath();
       },
       S_OK, nullptr},
      {"query again", [a](IEngine* e) { return e->InitSearch(a, nullptr); }, S_OK, nullptr},
      {"search", [size](IEngine* e) { return e->ExecuteSearch(size.get()); }, S_OK, expectSize(2)},
  };
  RunTable(engine_.get(), steps);
}

TEST_F(BadCallsTest, CallsFromInsideAnEventHandler) {
  ASSERT_EQ(IndexDocuments(), S_OK);
  Com<IConnectionPointContainer> container;
  ASSERT_EQ(engine_->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
  Com<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IEngineEvents, point.out()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink1_, &cookie), S_OK);

  Bstr apple(L"apple");
  Bstr root(Widen(documents_.Path()).c_str());
  BSTR a = apple.get();
  BSTR r = root.get();
  BSTR page = pageName_->get();
  auto number = std::make_shared<LONG>(-1);
  auto word = std::make_shared<Bstr>();
  auto found = std::make_shared<VARIANT_BOOL>(VARIANT_TRUE);
  const std::vector<BadCall> calls = {
      {"init", [](IEngine* e) { return e->init(VARIANT_TRUE); }, E_ENGINE_BUSY, nullptr},
      {"index", [](IEngine* e) { return e->index(1); }, E_ENGINE_BUSY, nullptr},
      {"ResetIndexPath", [](IEngine* e) { return e->ResetIndexPath(); }, E_ENGINE_BUSY, nullptr},
      {"AddIndexPath", [r](IEngine* e) { return e->AddIndexPath(r); }, E_ENGINE_BUSY, nullptr},
      {"InitSearch", [a, found](IEngine* e) { return e->InitSearch(a, found.get()); },
       E_ENGINE_BUSY, [found] { EXPECT_EQ(*found, VARIANT_FALSE); }},
      {"ExecuteSearch", [number](IEngine* e) { return e->ExecuteSearch(number.get()); },
       E_ENGINE_BUSY, [number] { EXPECT_EQ(*number, 0); }},
      {"GenerateWordProposals",
       [a, number](IEngine* e) {
         *number = -1;
         return e->GenerateWordProposals(a, number.get());
       },
       E_ENGINE_BUSY, [number] { EXPECT_EQ(*number, 0); }},
      {"GetWordProposal", [word](IEngine* e) { return e->GetWordProposal(0, word->out()); },
       E_ENGINE_BUSY, [word] { EXPECT_EQ(word->str(), L""); }},
      {"NoOfIndexedFiles", [number](IEngine* e) { return e->get_NoOfIndexedFiles(number.get()); },
       S_OK, [number] { EXPECT_EQ(*number, 0); }},  // nothing taken up yet
      {"GetWrongSearchWord", [word](IEngine* e) { return e->GetWrongSearchWord(word->out()); },
       S_OK, [word] { EXPECT_EQ(word->str(), L""); }},
      {"CreateRTF", [page](IEngine* e) { return e->CreateRTF(page, 0, 20); }, S_OK,
       [this] { ExpectWholePage("\\par }"); }},
      {"CreateHTML", [page](IEngine* e) { return e->CreateHTML(page, 0, 20); }, S_OK,
       [this] { ExpectWholePage("</html>"); }},
      {"GetLinkText", [word](IEngine* e) { return e->GetLinkText(0, 0, 5, word->out()); },
       E_INVALIDARG, nullptr},
  };
  bool ran = false;
  sink1_.OnEvent([&] {
    if (ran || log_.back().dispid != kDispidOnFilesFound) return;
    ran = true;
    RunTable(engine_.get(), calls);
  });
  ASSERT_EQ(engine_->index(1), S_OK);
  EXPECT_TRUE(ran);

  // The build ran to its end undisturbed, and the engine answers as before.
  EXPECT_EQ(IndexedFiles(), 2);
  VARIANT_BOOL all = VARIANT_FALSE;
  LONG results = 0;
  EXPECT_EQ(engine_->InitSearch(apple.get(), &all), S_OK);
  EXPECT_EQ(engine_->ExecuteSearch(&results), S_OK);
  EXPECT_EQ(results, 2);
  EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
