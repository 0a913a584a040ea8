// The help window, created in this process and driven with window messages.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/help/help_texts.h"
#include "frontend/help/help_window.h"
#include "frontend/ui/control_text.h"
#include "frontend/ui/layout.h"
#include "frontend/ui/painting.h"
#include "frontend/ui/window.h"
#include "tests/frontend/dpi_change.h"
#include "tests/frontend/pump.h"
#include "tests/frontend/text_height.h"

namespace quorbix {
namespace {

using ui::TwipsToPixels;

// Joins the pieces of a topic text; each '\n' in them stands for one CR LF line break.
std::string Compose(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) {
    for (char c : piece) {
      if (c == '\n') {
        text += "\r\n";
      } else {
        text += c;
      }
    }
  }
  return text;
}

using testing::Pump;
using testing::TextHeightIn;

HWND Label(const HelpWindow& help, int id) { return GetDlgItem(help.Handle(), id); }

bool Visible(HWND control) { return (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0; }

// A control's rectangle in its parent's client area, in pixels.
RECT PlaceOf(HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void ExpectPlacedAt(HWND control, int left, int top, int width, int height) {
  RECT r = PlaceOf(control);
  EXPECT_EQ(r.left, TwipsToPixels(control, left));
  EXPECT_EQ(r.top, TwipsToPixels(control, top));
  EXPECT_EQ(r.right - r.left, TwipsToPixels(control, width));
  EXPECT_EQ(r.bottom - r.top, TwipsToPixels(control, height));
}

int OuterHeight(const HelpWindow& help) {
  RECT r;
  GetWindowRect(help.Handle(), &r);
  return r.bottom - r.top;
}

POINT Corner(const HelpWindow& help) {
  RECT r;
  GetWindowRect(help.Handle(), &r);
  return {r.left, r.top};
}

void Click(HWND label) {
  SendMessageA(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageA(label, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  Pump();
}

struct TopicIds {
  int link;
  int heading;
  int text;
};

const TopicIds kTopics[] = {
    {HelpWindow::kIndexLink, HelpWindow::kIndexHeading, HelpWindow::kIndexText},
    {HelpWindow::kSearchLink, HelpWindow::kSearchHeading, HelpWindow::kSearchText},
    {HelpWindow::kHistoryLink, HelpWindow::kHistoryHeading, HelpWindow::kHistoryText},
    {HelpWindow::kDocLink, HelpWindow::kDocHeading, HelpWindow::kDocText},
};

// Only the chosen topic's heading and text are shown, at their places below the link bar.
void ExpectOnlyTopicShown(const HelpWindow& help, const TopicIds& chosen) {
  for (const TopicIds& topic : kTopics) {
    bool shown = topic.link == chosen.link;
    EXPECT_EQ(Visible(Label(help, topic.heading)), shown) << topic.heading;
    EXPECT_EQ(Visible(Label(help, topic.text)), shown) << topic.text;
  }
  RECT heading = PlaceOf(Label(help, chosen.heading));
  EXPECT_EQ(heading.left, TwipsToPixels(help.Handle(), 120));
  EXPECT_EQ(heading.top, TwipsToPixels(help.Handle(), 1200));
  // The text's place, taller (and the window with it) when its text needs more room.
  HWND text = Label(help, chosen.text);
  const RECT place = PlaceOf(text);
  const int laidOut = TwipsToPixels(help.Handle(), 4700);
  const int needed = testing::WrappedTextHeightIn(text);
  EXPECT_EQ(place.left, TwipsToPixels(help.Handle(), 120));
  EXPECT_EQ(place.top, TwipsToPixels(help.Handle(), 1500));
  EXPECT_EQ(place.right - place.left, TwipsToPixels(help.Handle(), 5650));
  const int height = place.bottom - place.top;
  EXPECT_EQ(height, needed > laidOut ? needed : laidOut);
  EXPECT_EQ(OuterHeight(help), TwipsToPixels(help.Handle(), 7000) + (height - laidOut));
}

std::string TooltipText(HWND tooltip, HWND owner, HWND control) {
  char text[256] = {};
  TOOLINFOA tool = {};
  tool.cbSize = TTTOOLINFOA_V2_SIZE;
  tool.hwnd = owner;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text;
  SendMessageA(tooltip, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

HWND TooltipOf(HWND owner) {
  struct Search {
    HWND owner;
    HWND found;
  } search = {owner, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char name[64] = {};
        GetClassNameA(window, name, sizeof(name));
        if (GetWindow(window, GW_OWNER) == s->owner && lstrcmpiA(name, TOOLTIPS_CLASSA) == 0) {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(HelpTextsTest, TopicTextsFollowTheirPieces) {
  EXPECT_EQ(help::CreateIndexText(),
            Compose({"\n",
                     "You must create an index the first time you're using Quorbix PC search "
                     "engine light.",
                     "\n\n", " Start searching after index is finished", "\n\n",
                     " Update your index by building a new one. Quorbix PC search engine light "
                     "is created smartly.",
                     " This means that index building should not take more than approximately "
                     "5 minutes.",
                     "\n\n", "Users normally build a new index once a week.", "\n\n",
                     "Choose CREATE INDEX on the menu to make your first index.",
                     " Tick the document types, then the drives (removable ones too), or add "
                     "folders with Add folder... Cancel stops a build that runs; the index you "
                     "had is kept.",
                     "\n\n",
                     "Quorbix PC search light has the following limitations: ", "\n",
                     " - Maximum number of documents 5 000", "\n",
                     " - Maximum size of unique document 3 MB", "\n\n",
                     " CLOSE ALL APPLICATIONS BEFORE YOU CREATE AN INDEX."}));
  EXPECT_EQ(
      help::SearchResultsText(),
      Compose({"\n",
               "Quorbix is built on a sophisticated ranking algorithm that always gives you the "
               "best hit. ",
               "\n\n", "The following information is printed in the results panel:", "\n\n",
               " - Total documents found where at least one word occurs. Results ordered by "
               "most word hit.",
               "\n",
               " - There is a page bar in the bottom of the results page. We're showing 20 hits "
               "in the results panel each time. Move forward and backwards with the page bar.",
               "\n",
               " - Search words are marked under each hit by the color green (found word) and "
               "red (not found word). A document where all search words is printed in green "
               "always comes first.",
               "\n",
               "-   Number of words in a document appears under each hit. This gives you a "
               "helpful hint by selecting the right document searched for. ",
               "\n\n",
               "If you type in a word that not occurs on your computer a word suggestions "
               "routine appears under the search box. Double-click on the word suggested (or "
               "select it and press Enter) or remove it from your search string.",
               "\n\n",
               "Click a link to open its document. Right-click it to open its folder or copy "
               "its path. Tab goes from link to link, Enter opens the one selected."}));
  EXPECT_EQ(help::HistoryText(),
            Compose({"\n",
                     "The history features shows the 50 latest searches done in Quorbix "
                     "application. When you double-click at any search term (or select it and "
                     "press Enter) the search is processed automatically. All duplicated search "
                     "are removed so the history always are fresh with unique search terms.",
                     "\n\n",
                     "Ctrl+Tab or Alt+O brings you to the history, Alt+W back to the word "
                     "search."}));
  EXPECT_EQ(help::DocumentTypeText(),
            Compose({"\n", "You can index the following documents with Quorbix search engine:",
                     "\n\n", " -   Text documents with the extension .txt, .text", "\n",
                     " - Documents with the extension .doc, .docx, .odt, .rtf, .dot, .docm, "
                     ".dotx, .dotm, .ott (Word, RTF, Office Open XML and OpenDocument text). They "
                     "are read without Microsoft Word, except password protected .doc documents and those of "
                     "Word 6.0 and 95, which are read through Word where it is installed",
                     "\n",
                     " - Spreadsheets and presentations with the extension .xlsx, .pptx, .ods, "
                     ".odp, .xlsm, .pptm",
                     "\n",
                     " - PDF documents with the extension .pdf, also those encrypted without a "
                     "password to open them",
                     "\n", "-  WebPages with the extension .htm, .html", "\n\n",
                     "Password protected Office Open XML, OpenDocument and PDF files are not "
                     "indexed. "
                     "Text documents and web pages up to 3 MB are indexed, other documents up to "
                     "64 MB, and of each document the first 3 MB of its text.",
                     "\n\n", "Warning!", "\n",
                     "Most of the documents with the extension .txt on a computer are read me "
                     "files from producers of different applications installed. Also cookies "
                     "from the webbrowser are stored in the .txt format. It is therefore smart "
                     "not to index .txt files unless you write documents in that format.",
                     "\n\n",
                     "This warning is especially important if the range of 5 000 documents are "
                     "exceeded."}));
}

TEST(HelpWindowTest, OpensSmallWithItsLabels) {
  HelpWindow help;
  help.Open(40, 50);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  EXPECT_TRUE(help.IsShown());
  EXPECT_EQ(ui::WindowText(help.Handle()), "Quorbix Helpdesk");
  EXPECT_EQ(Corner(help).x, 40);
  EXPECT_EQ(Corner(help).y, 50);
  RECT client;
  GetClientRect(help.Handle(), &client);
  EXPECT_EQ(client.right, TwipsToPixels(help.Handle(), 5850));
  EXPECT_EQ(OuterHeight(help), TwipsToPixels(help.Handle(), 1900));

  struct Expected {
    int id;
    std::string text;
    bool visible;
  };
  const Expected labels[] = {
      {HelpWindow::kWelcomeLabel,
       "Welcome to Quorbix helpdesk. Please click on the appropriate helpterm to find out more "
       "about  :",
       true},
      {HelpWindow::kIndexLink, "Create index", true},
      {HelpWindow::kSearchLink, "Search results", true},
      {HelpWindow::kHistoryLink, "History", true},
      {HelpWindow::kDocLink, "Document type", true},
      {HelpWindow::kIndexHeading, "Create index", false},
      {HelpWindow::kSearchHeading, "Search results", false},
      {HelpWindow::kHistoryHeading, "History", false},
      {HelpWindow::kDocHeading, "Document type", false},
      {HelpWindow::kIndexText, help::CreateIndexText(), false},
      {HelpWindow::kSearchText, help::SearchResultsText(), true},
      {HelpWindow::kHistoryText, help::HistoryText(), true},
      {HelpWindow::kDocText, help::DocumentTypeText(), true},
      {HelpWindow::kCloseLink, "Close help", true},
  };
  for (const Expected& label : labels) {
    HWND control = Label(help, label.id);
    ASSERT_NE(control, nullptr) << label.id;
    EXPECT_EQ(ui::WindowText(control), label.text) << label.id;
    EXPECT_EQ(Visible(control), label.visible) << label.id;
  }
  // The texts that are not hidden wait below the small window's client area.
  for (int id : {HelpWindow::kSearchText, HelpWindow::kHistoryText, HelpWindow::kDocText}) {
    EXPECT_GE(PlaceOf(Label(help, id)).top, client.bottom) << id;
  }
  EXPECT_LT(PlaceOf(Label(help, HelpWindow::kDocLink)).bottom, client.bottom);
  ExpectPlacedAt(Label(help, HelpWindow::kIndexLink), 240, 750, 1440, 300);
  ExpectPlacedAt(Label(help, HelpWindow::kSearchLink), 1680, 750, 1455, 300);
  ExpectPlacedAt(Label(help, HelpWindow::kHistoryLink), 3240, 750, 855, 300);
  ExpectPlacedAt(Label(help, HelpWindow::kDocLink), 4200, 750, 1455, 300);
  ExpectPlacedAt(Label(help, HelpWindow::kLinkBand), 120, 710, 5655, 375);
  ExpectPlacedAt(Label(help, HelpWindow::kCloseLink), 4680, 6200, 1005, 240);
}

TEST(HelpWindowTest, LabelsHaveTheirFontsColoursAndTooltips) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);

  const COLORREF blue = RGB(0, 0, 255);
  const COLORREF black = GetSysColor(COLOR_BTNTEXT);
  const COLORREF band = RGB(255, 255, 128);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  struct Look {
    int id;
    double points;
    bool bold;
    bool underline;
    COLORREF text;
    COLORREF back;
  };
  const Look looks[] = {
      {HelpWindow::kWelcomeLabel, 9, true, false, black, face},
      {HelpWindow::kIndexLink, 9.75, true, true, blue, band},
      {HelpWindow::kSearchLink, 9.75, true, true, blue, band},
      {HelpWindow::kHistoryLink, 9.75, true, true, blue, band},
      {HelpWindow::kDocLink, 9.75, true, true, blue, band},
      {HelpWindow::kCloseLink, 9.75, true, true, blue, face},
      {HelpWindow::kIndexHeading, 9, true, false, black, face},
      {HelpWindow::kDocHeading, 9, true, false, black, face},
      {HelpWindow::kIndexText, 9.75, false, false, black, face},
      {HelpWindow::kSearchText, 9, false, false, black, face},
      {HelpWindow::kHistoryText, 9.75, false, false, black, face},
      {HelpWindow::kDocText, 9.75, false, false, black, face},
  };
  HDC screen = GetDC(nullptr);
  int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
  HDC dc = CreateCompatibleDC(screen);
  ReleaseDC(nullptr, screen);
  for (const Look& look : looks) {
    HWND control = Label(help, look.id);
    LOGFONTA font = {};
    ASSERT_NE(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)),
                         sizeof(font), &font),
              0)
        << look.id;
    EXPECT_STREQ(font.lfFaceName, "Arial") << look.id;
    EXPECT_EQ(font.lfHeight, -static_cast<int>(look.points * pixelsPerInch / 72.0 + 0.5))
        << look.id;
    EXPECT_EQ(font.lfWeight >= FW_BOLD, look.bold) << look.id;
    EXPECT_EQ(font.lfUnderline != 0, look.underline) << look.id;

    EXPECT_EQ(help.ColorsOf(look.id).text, look.text) << look.id;
    EXPECT_EQ(help.ColorsOf(look.id).back, look.back) << look.id;
    if (look.underline) continue;  // a link paints itself in those colours
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkColor(dc, RGB(1, 2, 3));
    auto brush = reinterpret_cast<HBRUSH>(SendMessageA(help.Handle(), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(control)));
    EXPECT_EQ(GetTextColor(dc), look.text) << look.id;
    EXPECT_EQ(GetBkColor(dc), look.back) << look.id;
    LOGBRUSH fill = {};
    ASSERT_NE(GetObjectA(brush, sizeof(fill), &fill), 0) << look.id;
    EXPECT_EQ(fill.lbColor, look.back) << look.id;
  }
  DeleteDC(dc);

  HWND tooltip = TooltipOf(help.Handle());
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(TooltipText(tooltip, help.Handle(), Label(help, HelpWindow::kIndexLink)),
            "How to create index");
  EXPECT_EQ(TooltipText(tooltip, help.Handle(), Label(help, HelpWindow::kSearchLink)),
            "Search results");
  EXPECT_EQ(TooltipText(tooltip, help.Handle(), Label(help, HelpWindow::kHistoryLink)), "History");
  EXPECT_EQ(TooltipText(tooltip, help.Handle(), Label(help, HelpWindow::kDocLink)),
            "What to index");
}

// A help window that believes a high-contrast theme is on.
class HighContrastHelpWindow : public HelpWindow {
 protected:
  bool HighContrast() const override { return true; }
};

// Under a high-contrast theme the band and its links take the window pair, every other text
// the button face pair: no colour of the window's own is left.
TEST(HelpWindowTest, HighContrastLeavesOnlyTheSystemColourPairs) {
  HighContrastHelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  const HelpWindow::TextColors window = {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW)};
  const HelpWindow::TextColors face = {GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE)};
  struct Case {
    int id;
    HelpWindow::TextColors colors;
  };
  const Case cases[] = {
      {HelpWindow::kLinkBand, window},   {HelpWindow::kIndexLink, window},
      {HelpWindow::kDocLink, window},    {HelpWindow::kCloseLink, face},
      {HelpWindow::kWelcomeLabel, face}, {HelpWindow::kSearchHeading, face},
      {HelpWindow::kHistoryText, face},
  };
  HDC dc = CreateCompatibleDC(nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(help.ColorsOf(c.id).text, c.colors.text) << c.id;
    EXPECT_EQ(help.ColorsOf(c.id).back, c.colors.back) << c.id;
  }
  // The band's brush follows.
  SendMessageA(help.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
               reinterpret_cast<LPARAM>(Label(help, HelpWindow::kLinkBand)));
  EXPECT_EQ(GetBkColor(dc), window.back);
  DeleteDC(dc);
}

// The links are buttons in the Tab order that a screen reader names by their captions; Tab
// goes from one to the next, and Enter or Space presses the one with the focus.
TEST(HelpWindowTest, TheKeyboardReachesAndPressesTheLinks) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  for (int id : {HelpWindow::kIndexLink, HelpWindow::kSearchLink, HelpWindow::kHistoryLink,
                 HelpWindow::kDocLink, HelpWindow::kCloseLink}) {
    HWND link = Label(help, id);
    char name[32] = {};
    GetClassNameA(link, name, sizeof(name));
    EXPECT_STREQ(name, "Button") << id;
    EXPECT_NE(GetWindowLongA(link, GWL_STYLE) & WS_TABSTOP, 0) << id;
  }
  // The dialog manager of the message loop moves the focus as it does for the user's keys.
  auto key = [&](UINT vk) {
    for (UINT message : {WM_KEYDOWN, WM_KEYUP}) {
      MSG msg = {GetFocus(), message, vk, 1, 0, {0, 0}};
      if (!IsDialogMessageA(help.Handle(), &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    Pump();
  };
  EXPECT_EQ(GetFocus(), Label(help, HelpWindow::kIndexLink));
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), Label(help, HelpWindow::kSearchLink));
  key(VK_RETURN);
  ExpectOnlyTopicShown(help, kTopics[1]);
  key(VK_TAB);
  key(VK_TAB);
  EXPECT_EQ(GetFocus(), Label(help, HelpWindow::kDocLink));
  key(VK_SPACE);
  ExpectOnlyTopicShown(help, kTopics[3]);
  key(VK_ESCAPE);
  EXPECT_FALSE(help.IsShown());
}

TEST(HelpWindowTest, TopicClickEnlargesAndShowsOnlyThatTopic) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  // Going through the topics in turn, each one replaces the one before.
  for (const TopicIds& topic : kTopics) {
    Click(Label(help, topic.link));
    ExpectOnlyTopicShown(help, topic);
  }
  Click(Label(help, HelpWindow::kSearchLink));
  ExpectOnlyTopicShown(help, kTopics[1]);
  RECT before;
  GetWindowRect(help.Handle(), &before);
  RECT textBefore = PlaceOf(Label(help, HelpWindow::kSearchText));
  // The same topic again changes nothing.
  Click(Label(help, HelpWindow::kSearchLink));
  ExpectOnlyTopicShown(help, kTopics[1]);
  RECT after;
  GetWindowRect(help.Handle(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
  RECT textAfter = PlaceOf(Label(help, HelpWindow::kSearchText));
  EXPECT_TRUE(EqualRect(&textBefore, &textAfter));
  // The enlarged window brings "Close help" into view.
  RECT client;
  GetClientRect(help.Handle(), &client);
  EXPECT_TRUE(Visible(Label(help, HelpWindow::kCloseLink)));
  EXPECT_LE(PlaceOf(Label(help, HelpWindow::kCloseLink)).bottom, client.bottom);
}

// Each topic's text shows whole in its label, at the window's first DPI and at a larger one.
TEST(HelpWindowTest, EveryTopicTextFitsItsLabel) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  const int dpi = ui::WindowDpi(help.Handle());
  for (const int shownDpi : {dpi, dpi * 3 / 2}) {
    if (shownDpi != dpi) testing::SendDpiChange(help.Handle(), shownDpi);
    for (const TopicIds& topic : kTopics) {
      SCOPED_TRACE(::testing::Message() << shownDpi << " " << topic.text);
      Click(Label(help, topic.link));
      RECT inside;
      GetClientRect(Label(help, topic.text), &inside);
      EXPECT_LE(testing::WrappedTextHeightIn(Label(help, topic.text)), inside.bottom);
    }
  }
}

// How many pixels of control's client area show colour, as the screen has them.
int PixelsOf(HWND control, COLORREF colour) {
  RECT area;
  GetClientRect(control, &area);
  HDC dc = GetDC(control);
  int count = 0;
  for (int y = 0; y < area.bottom; ++y) {
    for (int x = 0; x < area.right; ++x) count += GetPixel(dc, x, y) == colour ? 1 : 0;
  }
  ReleaseDC(control, dc);
  return count;
}

// "Close help" is drawn below every topic, in its link colour, also where a long topic made the
// window taller and moved the link down.
TEST(HelpWindowTest, CloseHelpIsDrawnUnderEveryTopic) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  HWND close = Label(help, HelpWindow::kCloseLink);
  for (const TopicIds& topic : kTopics) {
    SCOPED_TRACE(topic.link);
    Click(Label(help, topic.link));
    UpdateWindow(help.Handle());
    Pump();
    RECT inside;
    GetClientRect(close, &inside);
    // The caption's underline alone is as wide as most of the link.
    EXPECT_GT(PixelsOf(close, help.ColorsOf(HelpWindow::kCloseLink).text), inside.right / 2);
  }
}

// The first shown label other than control whose rectangle overlaps it, or null.
HWND OverlappingLabel(const HelpWindow& help, HWND control) {
  RECT place = PlaceOf(control);
  for (HWND sibling = GetWindow(help.Handle(), GW_CHILD); sibling != nullptr;
       sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    RECT other = PlaceOf(sibling);
    RECT common;
    if (sibling != control && Visible(sibling) && IntersectRect(&common, &place, &other)) {
      return sibling;
    }
  }
  return nullptr;
}

TEST(HelpWindowTest, CloseHelpShowsItsTextWholeUnderEveryTopic) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  HWND close = Label(help, HelpWindow::kCloseLink);
  RECT inside;
  GetClientRect(close, &inside);
  EXPECT_GE(inside.bottom, TextHeightIn(close, "Close help"));
  for (const TopicIds& topic : kTopics) {
    Click(Label(help, topic.link));
    HWND covering = OverlappingLabel(help, close);
    EXPECT_EQ(covering, nullptr) << topic.link << " covered by " << GetDlgCtrlID(covering);
    RECT client;
    GetClientRect(help.Handle(), &client);
    EXPECT_LE(PlaceOf(close).bottom, client.bottom) << topic.link;
  }
}

// Moved to a monitor of another scale, the window takes the suggested rectangle, its links
// and their fonts take the scale, and a topic chosen then is laid out at it.
TEST(HelpWindowTest, ADpiChangeLaysTheWindowOutForTheNewScale) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  const int dpi = ui::WindowDpi(help.Handle());
  const int newDpi = dpi * 3 / 2;
  const RECT suggested = testing::SendDpiChange(help.Handle(), newDpi);
  RECT now;
  GetWindowRect(help.Handle(), &now);
  EXPECT_TRUE(EqualRect(&now, &suggested));
  const struct {
    int id;
    ui::TwipsRect place;
    double points;
  } labels[] = {
      {HelpWindow::kIndexLink, {240, 750, 1440, 300}, 9.75},
      {HelpWindow::kWelcomeLabel, {240, 120, 5415, 495}, 9},
      {HelpWindow::kLinkBand, {120, 710, 5655, 375}, 9},
  };
  for (const auto& label : labels) {
    SCOPED_TRACE(label.id);
    const RECT r = PlaceOf(Label(help, label.id));
    EXPECT_NEAR(r.left, ui::TwipsAtDpi(label.place.left, newDpi), 1);
    EXPECT_NEAR(r.top, ui::TwipsAtDpi(label.place.top, newDpi), 1);
    EXPECT_NEAR(r.right - r.left, ui::TwipsAtDpi(label.place.width, newDpi), 2);
    EXPECT_NEAR(r.bottom - r.top, ui::TwipsAtDpi(label.place.height, newDpi), 2);
    EXPECT_NEAR(-testing::ShownFontHeight(Label(help, label.id)), label.points * newDpi / 72, 1);
  }
  Click(Label(help, HelpWindow::kHistoryLink));
  ExpectOnlyTopicShown(help, kTopics[2]);  // in twips at the new DPI
  EXPECT_EQ(ui::WindowDpi(Label(help, HelpWindow::kHistoryText)), newDpi);
}

// A label too short for its text grows to the text's height, downwards only; a tall one stays.
TEST(FitHeightToTextTest, GrowsShortLabelsOnly) {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  HFONT font = ui::CreateUiFont({"Arial", 9.75, true, true}, ui::WindowDpi(parent));
  const int tall = TwipsToPixels(parent, 1200);
  for (int heightTwips : {30, 1200}) {
    SCOPED_TRACE(heightTwips);
    HWND label = ui::CreateControl(parent, "STATIC", "Close help", SS_LEFT,
                                   {150, 300, 1005, heightTwips}, 1);
    ASSERT_NE(label, nullptr);
    SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int textHeight = TextHeightIn(label, "Close help");
    ASSERT_LT(TwipsToPixels(parent, 30), textHeight);
    ui::FitHeightToText(label);
    RECT place = PlaceOf(label);
    EXPECT_EQ(place.left, TwipsToPixels(parent, 150));
    EXPECT_EQ(place.top, TwipsToPixels(parent, 300));
    EXPECT_EQ(place.bottom - place.top, heightTwips == 30 ? textHeight : tall);
    DestroyWindow(label);
  }
  DestroyWindow(parent);
  DeleteObject(font);
}

TEST(HelpWindowTest, CloseHelpHidesAndTheNextOpeningKeepsSizeAndTopic) {
  HelpWindow help;
  help.Open(10, 20);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  HWND window = help.Handle();
  Click(Label(help, HelpWindow::kHistoryLink));
  Click(Label(help, HelpWindow::kCloseLink));
  EXPECT_TRUE(IsWindow(window));
  EXPECT_FALSE(help.IsShown());

  help.Open(70, 80);
  Pump();
  EXPECT_EQ(help.Handle(), window);
  EXPECT_TRUE(help.IsShown());
  EXPECT_EQ(Corner(help).x, 70);
  EXPECT_EQ(Corner(help).y, 80);
  ExpectOnlyTopicShown(help, kTopics[2]);
}

TEST(HelpWindowTest, OpeningTwiceMovesToTheNewCornerAndKeepsTheTopic) {
  HelpWindow help;
  help.Open(10, 20);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  HWND window = help.Handle();
  Click(Label(help, HelpWindow::kDocLink));
  help.Open(130, 140);
  Pump();
  EXPECT_EQ(help.Handle(), window);
  EXPECT_EQ(Corner(help).x, 130);
  EXPECT_EQ(Corner(help).y, 140);
  ExpectOnlyTopicShown(help, kTopics[3]);
}

TEST(HelpWindowTest, CloseBoxDiscardsTheWindowAndTheNextOpeningIsSmall) {
  HelpWindow help;
  help.Open(0, 0);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  HWND window = help.Handle();
  Click(Label(help, HelpWindow::kIndexLink));
  SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(help.Handle(), nullptr);

  help.Open(30, 30);
  Pump();
  ASSERT_NE(help.Handle(), nullptr);
  EXPECT_TRUE(help.IsShown());
  EXPECT_EQ(OuterHeight(help), TwipsToPixels(help.Handle(), 1900));
  EXPECT_FALSE(Visible(Label(help, HelpWindow::kIndexHeading)));
  EXPECT_FALSE(Visible(Label(help, HelpWindow::kIndexText)));
  EXPECT_EQ(ui::WindowText(Label(help, HelpWindow::kIndexText)), help::CreateIndexText());
}

}  // namespace
}  // namespace quorbix
