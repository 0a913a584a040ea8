// GetLinkText against real rich edit controls of both kinds: the ANSI RICHEDIT20A and the
// Unicode RICHEDIT50W (needs a display).
#include <gtest/gtest.h>

#include <string>

#include "tests/interface/engine_fixture.h"

namespace quorbix {
namespace testing {
namespace {

struct RichEditKind {
  const wchar_t* library;
  const char* windowClass;
  bool unicode;
};

class LinkTextTest : public EngineFixture, public ::testing::WithParamInterface<RichEditKind> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    library_ = LoadLibraryW(GetParam().library);
    ASSERT_NE(library_, nullptr);
    // A link, words outside ASCII, and more than the 259 characters a range may hold.
    text_ = L"file://C:/Docs/a.txt Gr\u00FC\u00DFe ";
    while (text_.size() < 320) text_ += L"0123456789";
    if (GetParam().unicode) {
      window_ = CreateWindowExW(0, Widen(GetParam().windowClass).c_str(), text_.c_str(),
                                WS_POPUP | ES_MULTILINE, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                nullptr);
    } else {
      window_ =
          CreateWindowExA(0, GetParam().windowClass, Narrow(text_).c_str(), WS_POPUP | ES_MULTILINE,
                          0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    }
    ASSERT_NE(window_, nullptr) << "no window: is there a display?";
    ASSERT_EQ(IsWindowUnicode(window_) != FALSE, GetParam().unicode);
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
  }

  std::wstring LinkText(LONG min, LONG max) {
    Bstr text;
    const LONG wnd = static_cast<LONG>(reinterpret_cast<LONG_PTR>(window_));
    EXPECT_EQ(engine_->GetLinkText(wnd, min, max, text.out()), S_OK);
    EXPECT_NE(text.get(), nullptr);
    return text.str();
  }

  HMODULE library_ = nullptr;
  HWND window_ = nullptr;
  std::wstring text_;
};

TEST_P(LinkTextTest, ReadsTheRangeAndCutsItSafely) {
  const struct {
    LONG min, max;
    size_t from, length;  // expected: text_.substr(from, length)
  } cases[] = {
      {0, 10, 0, 10},        // ten characters
      {7, 20, 7, 13},        // the path of the link
      {21, 26, 21, 5},       // outside ASCII
      {5, 5, 0, 0},          // empty range
      {10, 5, 0, 0},         // reversed
      {-1, 5, 0, 0},         // negative start
      {0, -1, 0, 0},         // a limit of -1 would mean "to the end"
      {3, 3 + 259, 3, 259},  // the longest range that fits
      {3, 3 + 260, 3, 259},  // one more is cut to the first 259
      {0, 400, 0, 259},      // beyond the end of the text as well
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
    EXPECT_EQ(LinkText(c.min, c.max), text_.substr(c.from, c.length));
  }
}

INSTANTIATE_TEST_SUITE_P(BothKinds, LinkTextTest,
                         ::testing::Values(RichEditKind{L"riched20.dll", "RICHEDIT20A", false},
                                           RichEditKind{L"msftedit.dll", "RICHEDIT50W", true}),
                         [](const ::testing::TestParamInfo<RichEditKind>& info) {
                           return std::string(info.param.windowClass);
                         });

}  // namespace
}  // namespace testing
}  // namespace quorbix
