#include "tests/e2e/scenario.h"

#include <commctrl.h>
#include <commdlg.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <vector>

#include "tests/e2e/remote_buffer.h"
#include "tests/e2e/screenshot.h"
#include "tests/e2e/test_corpus.h"
#include "tests/e2e/user_input.h"
#include "tests/e2e/window_query.h"

namespace quorbix {
namespace e2e {

namespace {

constexpr wchar_t kMainCaption[] = L"Quorbix PC Search Center";
constexpr wchar_t kHelpCaption[] = L"Quorbix Helpdesk";
constexpr wchar_t kAboutCaption[] = L"About Quorbix PC Search";
constexpr wchar_t kMessageBoxClass[] = L"#32770";

// Waits: a window that a click opens, a program start (the engine loads), a whole build.
constexpr DWORD kReactMs = 10000;
constexpr DWORD kStartMs = 30000;
constexpr DWORD kSearchMs = 30000;
// Typing again after keys that went astray, as a user would.
constexpr int kTypingAttempts = 3;
// Clicking again on an entry that a click did not select, once the click had time to arrive.
constexpr int kClickAttempts = 3;
constexpr DWORD kClickTakesMs = 2000;
constexpr DWORD kBuildMs = 120000;

// Menu bar items, left to right.
constexpr int kMenuExit = 0;
constexpr int kMenuIndex = 1;
constexpr int kMenuHelp = 2;
constexpr int kMenuAbout = 3;

bool Contains(const std::wstring& text, const std::wstring& part) {
  return text.find(part) != std::wstring::npos;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

int Occurrences(const std::wstring& text, const std::wstring& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool IsRichEdit(HWND window) { return Contains(Lower(ClassOf(window)), L"richedit"); }

LRESULT AskValue(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  LRESULT result = 0;
  return Ask(window, message, wParam, lParam, &result) ? result : -1;
}

// The character position of the first occurrence of text in a rich edit view of another
// process, or -1.
LONG FindInRichEdit(HWND view, const std::wstring& text) {
  const size_t textBytes = (text.size() + 1) * sizeof(wchar_t);
  RemoteBuffer remote(view, sizeof(FINDTEXTEXW) + textBytes);
  FINDTEXTEXW find = {};
  find.chrg = {0, -1};
  find.lpstrText = reinterpret_cast<LPCWSTR>(remote.Address() + sizeof(FINDTEXTEXW));
  std::vector<char> block(sizeof(find) + textBytes);
  std::copy_n(reinterpret_cast<const char*>(&find), sizeof(find), block.begin());
  std::copy_n(reinterpret_cast<const char*>(text.c_str()), textBytes, block.begin() + sizeof(find));
  if (!remote.Write(block.data(), block.size())) return -1;
  LRESULT found = -1;
  if (!Ask(view, EM_FINDTEXTEXW, FR_DOWN, remote.Address(), &found)) return -1;
  return static_cast<LONG>(found);
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

// Tells window of another process that it moved onto a monitor of newDpi, with the outer
// rectangle the system would suggest; false when the message could not be sent.
bool SendDpiChange(HWND window, int newDpi, const RECT& suggested) {
  RemoteBuffer remote(window, sizeof(RECT));
  LRESULT answer = 0;
  return remote.Write(&suggested, sizeof(suggested)) &&
         Ask(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), remote.Address(), &answer);
}

// The link that begins at the first "file://" of a result page's text, up to its end.
std::wstring FirstLink(const std::wstring& pageText) {
  const size_t start = pageText.find(L"file://");
  if (start == std::wstring::npos) return std::wstring();
  const size_t end = pageText.find_first_of(L">\r\n", start);
  return pageText.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
}

// What the shell hands a handler for a file link: the path, with the system's separators.
std::wstring PathOfLink(const std::wstring& link) {
  std::wstring path = link.substr(7);  // after "file://"
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

// The clipboard's text as another program reads it; "" when it holds none.
std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) return text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = chars;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void EmptyTheClipboard() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

std::wstring ReadRecord(const std::wstring& path) {
  FILE* in = _wfopen(path.c_str(), L"rb");
  if (in == nullptr) return std::wstring();
  std::string bytes;
  char chunk[512];
  size_t got;
  while ((got = fread(chunk, 1, sizeof(chunk), in)) > 0) bytes.append(chunk, got);
  fclose(in);
  return Wide(bytes);
}

int ParseCount(const std::wstring& text) {
  if (text.empty() || text.size() > 9) return -1;
  int n = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') return -1;
    n = n * 10 + (c - L'0');
  }
  return n;
}

// The values a counter label showed during the build, in order, each once.
struct CounterTrace {
  std::vector<int> values;

  void See(int value) {
    if (values.empty() || values.back() != value) values.push_back(value);
  }
  bool Rose() const { return values.size() >= 3 && std::is_sorted(values.begin(), values.end()); }
  // Never went down on its way from the first value to a different last one. The scan of a
  // small drive may end between two readings of a starved test, so no value between need show.
  bool Climbed() const { return values.size() >= 2 && std::is_sorted(values.begin(), values.end()); }
  int Last() const { return values.empty() ? -1 : values.back(); }
  std::string Describe() const {
    std::string text;
    for (size_t i = 0; i < values.size() && i < 6; ++i) text += std::to_string(values[i]) + " ";
    if (values.size() > 6) text += "... " + std::to_string(values.back()) + " ";
    return text + "(" + std::to_string(values.size()) + " values)";
  }
};

// The longest a window may take to answer during a build. Windows calls a window "Not
// Responding" after 5 s without reading its messages; a window that reads them answers in
// a few milliseconds.
constexpr double kAnswerLimitMs = 200;
// Documents of the long build: about 420 MB to read, some seconds of building.
constexpr int kBulkCopies = 150;

// The first descendant of root with the class whose caption, access-key marks left out, is
// caption.
HWND FindNamed(HWND root, const wchar_t* className, const std::wstring& caption) {
  return FindControl(root, className, [&caption](HWND control) {
    std::wstring shown = CaptionOf(control);
    shown.erase(std::remove(shown.begin(), shown.end(), L'&'), shown.end());
    return shown == caption;
  });
}

// How windows answered a message that asks nothing, sent as Windows' hang detection sends
// it: with a timeout, from another process.
struct AnswerTimes {
  int asked = 0;
  int unanswered = 0;
  double slowestMs = 0;

  void Ask(HWND window) {
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    DWORD_PTR result = 0;
    const LRESULT answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 2000, &result);
    QueryPerformanceCounter(&end);
    if (answered == 0) {
      // A window that went away while asked, as the program ends, owes no answer.
      if (IsWindow(window)) {
        ++asked;
        ++unanswered;
      }
      return;
    }
    ++asked;
    const double ms = static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
                      static_cast<double>(frequency.QuadPart);
    slowestMs = std::max(slowestMs, ms);
  }
  bool Prompt() const { return asked > 0 && unanswered == 0 && slowestMs < kAnswerLimitMs; }
  std::string Describe() const {
    char text[96];
    std::snprintf(text, sizeof(text), "%d asked, %d unanswered, slowest %.1f ms", asked, unanswered,
                  slowestMs);
    return text;
  }
};

// How many pixels of area (screen pixels) show color, and how many there are.
bool CountPixels(const RECT& area, COLORREF color, int* matching, int* total) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return false;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool ok = bitmap != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != FALSE;
    SelectObject(memory, old);
    GdiFlush();
  }
  *matching = 0;
  *total = width * height;
  const DWORD wanted = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
  for (int i = 0; ok && i < *total; ++i) {
    if ((static_cast<const DWORD*>(bits)[i] & 0xFFFFFF) == wanted) ++*matching;
  }
  if (bitmap != nullptr) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

// The text of item of a tree view of another process ("" when it cannot be read).
std::wstring TreeItemText(HWND tree, HTREEITEM item) {
  constexpr size_t kChars = 260;
  RemoteBuffer remote(tree, sizeof(TVITEMW) + kChars * sizeof(wchar_t));
  if (!remote.Valid()) return std::wstring();
  TVITEMW asked = {};
  asked.mask = TVIF_TEXT | TVIF_HANDLE;
  asked.hItem = item;
  asked.pszText = reinterpret_cast<wchar_t*>(remote.Address() + sizeof(TVITEMW));
  asked.cchTextMax = kChars;
  LRESULT ok = 0;
  if (!remote.Write(&asked, sizeof(asked)) || !Ask(tree, TVM_GETITEMW, 0, remote.Address(), &ok) ||
      ok == 0) {
    return std::wstring();
  }
  struct {
    TVITEMW item;
    wchar_t text[kChars];
  } answer;
  if (!remote.Read(&answer, sizeof(answer))) return std::wstring();
  answer.text[kChars - 1] = L'\0';
  return answer.text;
}

// The child of parent (null: a root item) in a tree view of another process whose text
// holds part, once the tree has listed it; null when none does within timeoutMs.
HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const std::wstring& part, DWORD timeoutMs) {
  HTREEITEM found = nullptr;
  WaitUntil(
      [&] {
        LRESULT item = 0;
        const WPARAM first = parent == nullptr ? TVGN_ROOT : TVGN_CHILD;
        if (!Ask(tree, TVM_GETNEXTITEM, first, reinterpret_cast<LPARAM>(parent), &item)) {
          return false;
        }
        while (item != 0) {
          const auto handle = reinterpret_cast<HTREEITEM>(item);
          if (Contains(TreeItemText(tree, handle), part)) {
            found = handle;
            return true;
          }
          if (!Ask(tree, TVM_GETNEXTITEM, TVGN_NEXT, item, &item)) return false;
        }
        return false;
      },
      timeoutMs);
  return found;
}

bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

}  // namespace

Scenario::Scenario(Options options) : options_(std::move(options)) {}

// ---- reporting -------------------------------------------------------------------------

bool Scenario::Check(bool ok, const std::string& what) {
  std::printf("  %s %s\n", ok ? "ok    " : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!ok) Shoot(nullptr, "failure");
  return ok;
}

void Scenario::Step(int number, const char* title) {
  step_ = number;
  shots_ = 0;
  std::printf("step %d: %s\n", number, title);
  std::fflush(stdout);
}

void Scenario::Shoot(HWND window, const char* name) {
  // A program that does not settle (one that hangs) is pictured as it last painted.
  if (run_.WaitUntilIdle(2000)) Sleep(100);
  RECT area;
  if (window != nullptr) {
    area = ScreenRect(window);
  } else {
    area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  wchar_t file[96];
  swprintf(file, 96, L"step%d_%02d_%hs.bmp", step_, ++shots_, name);
  if (!SaveScreenArea(area, options_.shotsDir + file)) {
    std::printf("  (no screenshot %ls)\n", file);
  }
}

// ---- the program and its windows -------------------------------------------------------

bool Scenario::StartProgram() {
  main_ = nullptr;
  if (!Check(run_.Start(options_.program), "quorbix.exe starts")) return false;
  main_ = WaitForWindow(kMainCaption, kStartMs);
  return Check(main_ != nullptr, "the main window \"Quorbix PC Search Center\" opens");
}

bool Scenario::ExitThroughMenu(DWORD exitCode) {
  if (!Check(ChooseMenuItem(main_, kMenuExit), "\"Exit\" is chosen in the menu")) return false;
  DWORD code = 0;
  const bool ended = run_.WaitForExit(kReactMs, &code);
  if (!Check(ended, "the program ends")) return false;
  return Check(code == exitCode, "it ends with exit code " + std::to_string(exitCode) + " (got " +
                                     std::to_string(code) + ")");
}

HWND Scenario::WaitForWindow(const wchar_t* caption, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil([&] { return (found = FindTopLevel(run_.Pid(), nullptr, caption)) != nullptr; },
            timeoutMs);
  return found;
}

HWND Scenario::WaitForMessageBox(DWORD timeoutMs) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND w : TopLevelWindows(run_.Pid())) {
          if (ClassOf(w) == kMessageBoxClass) found = w;
        }
        return found != nullptr;
      },
      timeoutMs);
  return found;
}

std::wstring Scenario::MessageBoxText(HWND box) {
  std::wstring text;
  for (HWND c : Descendants(box)) {
    if (lstrcmpiW(ClassOf(c).c_str(), L"Static") != 0) continue;
    const std::wstring part = CaptionOf(c);
    if (part.empty()) continue;
    if (!text.empty()) text += L"\n";
    text += part;
  }
  return text;
}

int Scenario::TestDriveEntry(const std::vector<std::wstring>& entries) const {
  const std::wstring ending = L"(" + options_.corpusRoot.substr(0, 2) + L")";
  int testDrive = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].size() >= ending.size() &&
        entries[i].compare(entries[i].size() - ending.size(), ending.size(), ending) == 0) {
      testDrive = static_cast<int>(i);
    }
  }
  return testDrive;
}

bool Scenario::MakeForeground(HWND window) {
  if (GetForegroundWindow() == window) return true;
  SetForegroundWindow(window);
  if (WaitUntil([&] { return GetForegroundWindow() == window; }, kReactMs)) return true;
  POINT free;
  if (window == main_ && FreePointOfMain(&free)) mouse_.ClickAt(free);
  return WaitUntil([&] { return GetForegroundWindow() == window; }, kReactMs);
}

std::string Scenario::Name(HWND window) {
  if (window == nullptr) return "no window";
  return "\"" + Narrow(CaptionOf(window)) + "\" (" + Narrow(ClassOf(window)) + ")";
}

std::string Scenario::ForegroundName() { return Name(GetForegroundWindow()); }

bool Scenario::ClickControl(HWND control) {
  const POINT at = CenterOf(ScreenRect(control));
  HWND hit = WindowAt(at);
  if (hit != control && !IsChild(control, hit)) {
    std::printf("  (the point %ld,%ld of \"%s\" is covered by a %s)\n", at.x, at.y,
                Narrow(CaptionOf(control)).c_str(), Narrow(ClassOf(hit)).c_str());
    return false;
  }
  return mouse_.ClickAt(at);
}

bool Scenario::ClickToType(HWND box) {
  // Keys go to the focus as it is when the program reads them: typing waits for the click
  // to have moved it.
  return ClickControl(box) && WaitUntil([&] { return FocusOf(box) == box; }, kReactMs);
}

bool Scenario::ListItemPoint(HWND list, int index, POINT* at) {
  const LRESULT top = AskValue(list, LB_GETTOPINDEX);
  const LRESULT height = AskValue(list, LB_GETITEMHEIGHT, 0);
  if (top < 0 || height <= 0 || index < top) return false;
  *at = {8, static_cast<LONG>((index - top) * height + height / 2)};
  RECT client;
  GetClientRect(list, &client);
  if (at->y >= client.bottom) return false;
  ClientToScreen(list, at);
  return true;
}

bool Scenario::ClickListItem(HWND list, int index, bool twice) {
  POINT at;
  if (!ListItemPoint(list, index, &at)) return false;
  return twice ? mouse_.DoubleClickAt(at) : mouse_.ClickAt(at);
}

bool Scenario::SelectListEntryAlone(HWND list, int index, std::string* astray) {
  POINT at;
  if (!ListItemPoint(list, index, &at)) {
    *astray = " (the entry is out of view)";
    return false;
  }
  auto selectedAlone = [&] {
    return AskValue(list, LB_GETSEL, index) > 0 && AskValue(list, LB_GETSELCOUNT) == 1;
  };
  for (int attempt = 1; attempt <= kClickAttempts; ++attempt) {
    if (!mouse_.ClickAt(at)) {
      *astray = " (the click could not be sent)";
      return false;
    }
    if (WaitUntil(selectedAlone, attempt == kClickAttempts ? kReactMs : kClickTakesMs)) {
      astray->clear();
      return true;
    }
    const std::string state = SelectionState(list, index, at);
    *astray = " (" + state + ")";
    // A click once more on the same entry is what a user does, and changes nothing when the
    // first one was only slow: an entry clicked alone stays the only one selected.
    if (attempt < kClickAttempts) std::printf("  (a click left %s; once more)\n", state.c_str());
  }
  return false;
}

std::string Scenario::SelectionState(HWND list, int index, POINT clicked) {
  HWND page = GetAncestor(list, GA_ROOT);
  return std::to_string(AskValue(list, LB_GETSELCOUNT)) + " selected, the entry " +
         (AskValue(list, LB_GETSEL, index) > 0 ? "" : "not ") + "among them, caret on " +
         std::to_string(AskValue(list, LB_GETCARETINDEX)) + " of " +
         std::to_string(AskValue(list, LB_GETCOUNT)) + "; at the click's point " +
         std::to_string(clicked.x) + "," + std::to_string(clicked.y) + ": " +
         Name(WindowAt(clicked)) + "; focus: " + Name(FocusOf(page)) +
         ", capture: " + Name(CaptureOf(page)) + ", in front: " + ForegroundName();
}

bool Scenario::ChooseMenuItem(HWND window, int index) {
  if (!MakeForeground(window)) return false;
  bool ok = TapKey(VK_MENU);
  for (int i = 0; i < index; ++i) ok = ok && TapKey(VK_RIGHT);
  return ok && TapKey(VK_RETURN);
}

HWND Scenario::QueryBox() const {
  return FindControl(main_, L"Edit", [](HWND) { return true; });
}

HWND Scenario::ResultView() const { return FindControl(main_, nullptr, IsRichEdit); }

HWND Scenario::Slider() const {
  return FindControl(main_, TRACKBAR_CLASSW, [](HWND) { return true; });
}

bool Scenario::TypeIntoBox(HWND box, const std::wstring& text, const std::function<bool()>& focus) {
  if (box == nullptr) return false;
  for (int attempt = 1;; ++attempt) {
    // Emptied as a user empties it: End, Shift+Home, Delete.
    if (focus() && TapKey(VK_END) && TapKeyWith(VK_SHIFT, VK_HOME) && TapKey(VK_DELETE) &&
        WaitUntil([&] { return TextOf(box).empty(); }, kReactMs) && TypeText(text) &&
        WaitUntil([&] { return TextOf(box) == text; }, kReactMs)) {
      return true;
    }
    // Keys reach only the window in front as the system takes them; one that came to the
    // front meanwhile (a program of the session starting) gets them instead.
    std::printf("  (typing \"%s\" left \"%s\" in the box, in front: %s)\n", Narrow(text).c_str(),
                Narrow(TextOf(box)).c_str(), ForegroundName().c_str());
    if (attempt == kTypingAttempts) return false;
  }
}

bool Scenario::ReplaceQuery(const std::wstring& text) {
  HWND box = QueryBox();
  return TypeIntoBox(box, text, [&] { return ClickToType(box); });
}

bool Scenario::SearchTypedQuery(HWND query, HWND view) {
  // The focus is checked once more: Enter must reach the box whose text was just seen.
  if (!MakeForeground(main_) || FocusOf(query) != query || !TapKey(VK_RETURN)) {
    std::printf("  (Enter not pressed in the query box, in front: %s)\n", ForegroundName().c_str());
    return false;
  }
  if (WaitUntil([&] { return Contains(TextOf(view), L"Documents found"); }, kSearchMs)) return true;
  std::printf("  (no results; the box holds \"%s\", in front: %s)\n", Narrow(TextOf(query)).c_str(),
              ForegroundName().c_str());
  return false;
}

bool Scenario::DragSliderTo(HWND slider, int position) {
  RECT thumb;
  RECT channel;
  if (!AskRect(slider, TBM_GETTHUMBRECT, 0, &thumb) ||
      !AskRect(slider, TBM_GETCHANNELRECT, 0, &channel)) {
    return false;
  }
  const LRESULT low = AskValue(slider, TBM_GETRANGEMIN);
  const LRESULT high = AskValue(slider, TBM_GETRANGEMAX);
  if (high <= low) return false;
  POINT from = CenterOf(thumb);
  const LONG half = (thumb.right - thumb.left) / 2;
  const LONG span = channel.right - channel.left - 2 * half;
  POINT to = {channel.left + half + static_cast<LONG>(span * (position - low) / (high - low)),
              from.y};
  ClientToScreen(slider, &from);
  ClientToScreen(slider, &to);
  // A loaded machine lets the program fall behind the input: each part of the drag waits
  // until the slider shows it took the one before, so that a slow program is not taken for
  // a wrong one, and a slider that really does not follow still fails.
  if (!mouse_.PressAt(from)) return false;
  if (!WaitUntil([&] { return CaptureOf(slider) == slider; }, kReactMs)) {
    std::printf("  (the press on the slider's thumb does not start a drag)\n");
    mouse_.ReleaseAt(from);
    return false;
  }
  constexpr int kSteps = 8;
  bool moved = true;
  for (int i = 1; i <= kSteps && moved; ++i) {
    moved = mouse_.MoveHeldTo({from.x + (to.x - from.x) * i / kSteps, from.y});
  }
  const bool reached =
      moved && WaitUntil([&] { return AskValue(slider, TBM_GETPOS) == position; }, kReactMs);
  if (!reached) {
    std::printf("  (the dragged thumb stays at %ld instead of %d)\n",
                static_cast<long>(AskValue(slider, TBM_GETPOS)), position);
  }
  const bool released =
      mouse_.ReleaseAt(to) && WaitUntil([&] { return CaptureOf(slider) != slider; }, kReactMs);
  if (!released) std::printf("  (the slider keeps the mouse after the release)\n");
  return reached && released;
}

bool Scenario::FreePointOfMain(POINT* point) {
  RECT client;
  GetClientRect(main_, &client);
  POINT corner = {client.right, client.top};
  ClientToScreen(main_, &corner);
  std::vector<RECT> others;
  for (HWND w : TopLevelWindows(run_.Pid())) {
    if (w != main_) others.push_back(ScreenRect(w));
  }
  // Along the top edge of the client area, from the right: the results frame's border.
  for (LONG x = corner.x - 12; x > corner.x - (client.right - client.left); x -= 8) {
    const POINT candidate = {x, corner.y + 4};
    bool covered = false;
    for (const RECT& r : others) covered = covered || PtInRect(&r, candidate);
    if (!covered) {
      *point = candidate;
      return true;
    }
  }
  return false;
}

bool Scenario::HasNoOwner(HWND other, const char* name) {
  // Wine keeps only owned pop-ups above their owner, so the stacking alone would not show
  // an owner that Windows would obey.
  return Check(GetWindow(other, GW_OWNER) == nullptr,
               std::string(name) + " is a window of its own, not owned by the main window");
}

bool Scenario::MainIsInFrontOf(HWND other) {
  // Front to back: the main window must come first.
  for (HWND w : TopLevelWindows(run_.Pid())) {
    if (w == main_) break;
    if (w == other) return false;
  }
  RECT overlap;
  const RECT a = ScreenRect(main_);
  const RECT b = ScreenRect(other);
  if (!IntersectRect(&overlap, &a, &b)) return true;
  HWND hit = WindowAt(CenterOf(overlap));
  return hit != nullptr && GetAncestor(hit, GA_ROOT) == main_;
}

// ---- the steps -------------------------------------------------------------------------

bool Scenario::RunWithEngine() {
  documents_ = WriteTestCorpus(options_.corpusRoot);
  if (!Check(documents_ > 0, "the test documents are written to " + Narrow(options_.corpusRoot))) {
    return false;
  }
  return DrawsArialWithItsMetrics() && StartAndAcceptIndexOffer() && BuildIndexThroughWizard() &&
         SearchAndPage() && FollowSuggestion() && OpenResultLink() && OpenResultByKeyboard() &&
         BringMainInFrontOfHelpAndAbout() && RestartAndFindHistory() && AnswerThroughoutABuild() &&
         CancelABuild();
}

bool Scenario::RunWithoutEngine() { return RefuseToStartWithoutEngine(); }

bool Scenario::DrawsArialWithItsMetrics() {
  // The windows are laid out for Arial; the prefix stands in Liberation Sans, of the same
  // metrics, under Arial's name, as the program's own process sees it.
  const wchar_t sample[] = L"Select page in the resultset by dragging the slider below.";
  HDC screen = GetDC(nullptr);
  auto measure = [&](const wchar_t* faceName, std::wstring* face) {
    HFONT font =
        CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, faceName);
    HGDIOBJ old = SelectObject(screen, font);
    wchar_t drawn[LF_FACESIZE] = {};
    GetTextFaceW(screen, LF_FACESIZE, drawn);
    *face = drawn;
    SIZE size = {};
    GetTextExtentPoint32W(screen, sample, lstrlenW(sample), &size);
    SelectObject(screen, old);
    DeleteObject(font);
    return size.cx;
  };
  std::wstring arialFace;
  std::wstring liberationFace;
  const LONG arialWidth = measure(L"Arial", &arialFace);
  const LONG liberationWidth = measure(L"Liberation Sans", &liberationFace);
  ReleaseDC(nullptr, screen);
  return Check(arialFace == L"Arial" && liberationFace == L"Liberation Sans" &&
                   arialWidth == liberationWidth && arialWidth > 0,
               "a font asked for as Arial answers \"" + Narrow(arialFace) +
                   "\" with Liberation Sans' widths (" + std::to_string(arialWidth) + " and " +
                   std::to_string(liberationWidth) + " pixels)");
}

bool Scenario::StartAndAcceptIndexOffer() {
  Step(1, "start with no index and accept the offer to index");
  if (!StartProgram()) return false;
  Shoot(main_, "main_window_at_start");
  HWND box = QueryBox();
  if (!Check(box != nullptr && ClickToType(box), "the query box takes a click")) return false;
  if (!Check(TypeText(kPagedWord) && WaitUntil([&] { return TextOf(box) == kPagedWord; }, kReactMs),
             "the query is typed")) {
    return false;
  }
  if (!Check(TapKey(VK_RETURN), "Enter is pressed in the query box")) return false;
  HWND offer = WaitForMessageBox(kReactMs);
  if (!Check(offer != nullptr, "a message box opens")) return false;
  Shoot(offer, "offer_to_index");
  if (!Check(CaptionOf(offer) == L"Quorbix PC Search" &&
                 MessageBoxText(offer) == L"No documents are indexed. Start indexing now ?",
             "it offers to index: \"" + Narrow(MessageBoxText(offer)) + "\"")) {
    return false;
  }
  HWND yes = FindControl(offer, L"Button", L"&Yes");
  return Check(yes != nullptr && ClickControl(yes), "\"Yes\" is clicked");
}

bool Scenario::BuildIndexThroughWizard() {
  Step(2, "pick the types and the test drive, watch both counters rise, and finish");
  HWND types = WaitForWindow(L"Create Index", kReactMs);
  if (!Check(types != nullptr, "the wizard's document-types page opens")) return false;
  Check(WaitUntil([&] { return !IsWindowVisible(main_); }, kReactMs),
        "the main window is hidden while the wizard runs");
  HWND word = FindControl(types, L"Button", L"Documents (.doc, .docx, .odt, ...)");
  HWND text = FindControl(types, L"Button", L"Text Documents (.txt, .text)");
  HWND html = FindControl(types, L"Button", L"HTML Documents (.htm, .html)");
  HWND sheets =
      FindControl(types, L"Button", L"Spreadsheets and presentations (.xlsx, .pptx, .ods, ...)");
  HWND pdf = FindControl(types, L"Button", L"PDF documents (.pdf)");
  if (!Check(word != nullptr && sheets != nullptr && pdf != nullptr && text != nullptr &&
                 html != nullptr,
             "the five type boxes show")) {
    return false;
  }
  auto checked = [](HWND box) { return AskValue(box, BM_GETCHECK) == BST_CHECKED; };
  if (!Check(checked(word) && checked(sheets) && checked(pdf) && checked(text) && checked(html),
             "all five start checked")) {
    return false;
  }
  if (!Check(ClickControl(word) && WaitUntil([&] { return !checked(word); }, kReactMs),
             "a click takes Word documents out")) {
    return false;
  }
  Shoot(types, "wizard_document_types");
  HWND next = FindControl(types, L"Button", L"Next >");
  if (!Check(next != nullptr && ClickControl(next), "\"Next >\" is clicked")) return false;

  HWND areas = WaitForWindow(L"Select folders to indexing", kReactMs);
  if (!Check(areas != nullptr && WaitUntil([&] { return !IsWindowVisible(types); }, kReactMs),
             "the areas page replaces it")) {
    return false;
  }
  HWND drives = FindControl(areas, L"ListBox", [](HWND) { return true; });
  const std::vector<std::wstring> entries =
      drives ? ListItems(drives) : std::vector<std::wstring>();
  const int testDrive = TestDriveEntry(entries);
  if (!Check(testDrive >= 0,
             "the test drive is listed among " + std::to_string(entries.size()) + " drives")) {
    return false;
  }
  std::string astray;
  if (!Check(SelectListEntryAlone(drives, testDrive, &astray),
             "a click selects it alone: " + Narrow(entries[testDrive]) + astray)) {
    return false;
  }
  Shoot(areas, "wizard_areas");
  // A folder inside the chosen drive, through the picker: noted, and scanned once.
  const std::wstring folder = options_.corpusRoot + L"harbour";
  if (!OpenAndLeaveFolderPicker(areas, drives, entries.size()) ||
      !AddFolderThroughPicker(areas, drives, folder)) {
    return false;
  }
  next = FindControl(areas, L"Button", L"Next >");
  if (!Check(next != nullptr && ClickControl(next), "\"Next >\" is clicked")) return false;

  HWND summary = WaitForWindow(L"Quorbix ready to index", kReactMs);
  if (!Check(summary != nullptr && WaitUntil([&] { return !IsWindowVisible(areas); }, kReactMs),
             "the summary page replaces it")) {
    return false;
  }
  const std::wstring params = TextOf(FindControl(summary, L"Edit", [](HWND) { return true; }));
  const std::wstring chosen =
      L"indexed:\r\nSpreadsheets and presentations (.xlsx, .pptx, .ods, ...)\r\n"
      L"PDF documents (.pdf)\r\nText Documents (.txt, .text)\r\nHTML Documents (.htm, .html)\r\n"
      L"\r\n";
  if (!Check(Contains(params, chosen) &&
                 Contains(params, L"document type(s):\r\n" + entries[testDrive] + L"\r\n" +
                                      folder + L"  (inside another area: scanned with it)\r\n\r\n"),
             "the summary names the four types, the test drive and the folder inside it")) {
    return false;
  }
  Shoot(summary, "wizard_summary");
  return WatchBuild(summary);
}

HWND Scenario::OpenFolderPicker(HWND areas) {
  HWND add = FindControl(areas, L"Button", L"Add folder...");
  if (!Check(add != nullptr && ClickControl(add), "\"Add folder...\" is clicked")) return nullptr;
  HWND picker = nullptr;
  const bool opened = WaitUntil(
      [&] {
        for (HWND w : TopLevelWindows(run_.Pid())) {
          if (ClassOf(w) == kMessageBoxClass && GetWindow(w, GW_OWNER) == areas) picker = w;
        }
        return picker != nullptr;
      },
      kReactMs);
  return Check(opened, "the system's folder picker opens over the areas page") ? picker : nullptr;
}

bool Scenario::OpenAndLeaveFolderPicker(HWND areas, HWND drives, size_t entries) {
  HWND picker = OpenFolderPicker(areas);
  if (picker == nullptr) return false;
  Shoot(picker, "folder_picker");
  HWND cancel = FindControl(picker, L"Button", L"Cancel");
  return Check(cancel != nullptr && ClickControl(cancel) &&
                   WaitUntil([&] { return !IsWindow(picker); }, kReactMs),
               "its Cancel closes it") &&
         Check(ListItems(drives).size() == entries && AskValue(drives, LB_GETSELCOUNT) == 1,
               "and adds nothing: the list and its selection are as they were");
}

bool Scenario::AddFolderThroughPicker(HWND areas, HWND drives, const std::wstring& folder) {
  HWND picker = OpenFolderPicker(areas);
  HWND tree = picker ? FindControl(picker, L"SysTreeView32", [](HWND) { return true; }) : nullptr;
  if (!Check(tree != nullptr, "the picker shows a tree of folders")) return false;
  // Down the tree as a user opens it: the computer, the test drive, the folder.
  const std::wstring drive = options_.corpusRoot.substr(0, 2);  // "T:"
  const std::wstring name = folder.substr(folder.find_last_of(L'\\') + 1);
  HTREEITEM item = nullptr;
  for (const std::wstring& part : {std::wstring(L"Desktop"), std::wstring(L"My Computer"), drive,
                                   name}) {
    if (item != nullptr) {
      LRESULT expanded = 0;
      Ask(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item), &expanded);
    }
    item = FindTreeChild(tree, item, part, kReactMs);
    LRESULT selected = 0;
    if (!Check(item != nullptr &&
                   Ask(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item), &selected) &&
                   selected != 0,
               "the picker's tree shows and selects \"" + Narrow(part) + "\"")) {
      return false;
    }
  }
  Shoot(picker, "folder_picker_on_the_folder");
  HWND ok = FindControl(picker, L"Button", L"OK");
  if (!Check(ok != nullptr && IsWindowEnabled(ok) && ClickControl(ok) &&
                 WaitUntil([&] { return !IsWindow(picker); }, kReactMs),
             "its OK closes it")) {
    return false;
  }
  const bool added = WaitUntil(
      [&] {
        const std::vector<std::wstring> items = ListItems(drives);
        const auto at = std::find(items.begin(), items.end(), folder);
        return at != items.end() && AskValue(drives, LB_GETSEL, at - items.begin()) > 0;
      },
      kReactMs);
  return Check(added && AskValue(drives, LB_GETSELCOUNT) == 2,
               "the folder is added to the list, selected beside the drive: " + Narrow(folder));
}

bool Scenario::WatchBuild(HWND summary) {
  HWND found = FindValueLabel(
      summary, FindControl(summary, L"Static", L"Number of documents found so far:"));
  HWND compiled = FindValueLabel(
      summary, FindControl(summary, L"Static", L"Number of documents indexed so far:"));
  HWND start = FindControl(summary, L"Button", L"Start");
  HWND back = FindControl(summary, L"Button", L"< Back");
  HWND cancel = FindControl(summary, L"Button", L"Cancel");
  if (!Check(found && compiled && start && back && cancel, "the counters and buttons show") ||
      !Check(CaptionOf(found) == L"0" && CaptionOf(compiled) == L"0", "both counters read 0") ||
      !Check(ClickControl(start), "\"Start\" is clicked")) {
    return false;
  }
  // The labels are read from the system's copy of their captions, which needs no answer
  // from the program: the reading does not slow the build it watches.
  CounterTrace foundTrace;
  CounterTrace compiledTrace;
  bool pictured = false;
  const ULONGLONG end = GetTickCount64() + kBuildMs;
  bool finished = false;
  bool titledIndexing = false;
  while (!finished && GetTickCount64() < end) {
    finished = CaptionOf(cancel) == L"&Finish" && IsWindowEnabled(cancel);
    if (!finished && CaptionOf(summary) == L"Indexing...") titledIndexing = true;
    foundTrace.See(ParseCount(CaptionOf(found)));
    compiledTrace.See(ParseCount(CaptionOf(compiled)));
    if (!pictured && compiledTrace.Last() > 0 && !finished) {
      Shoot(summary, "wizard_building");
      pictured = true;
    }
    Sleep(1);
  }
  if (!Check(finished, "the build ends with \"Finish\"")) return false;
  Shoot(summary, "wizard_finished");
  Check(titledIndexing, "the page's title read \"Indexing...\" during the build");
  Check(CaptionOf(summary) == L"Index ready",
        "the page's title reads \"Index ready\": " + Narrow(CaptionOf(summary)));
  const std::string expected = std::to_string(documents_);
  if (!Check(foundTrace.Climbed() && foundTrace.Last() == documents_,
             "documents found rose to " + expected + ": " + foundTrace.Describe()) ||
      !Check(compiledTrace.Rose() && compiledTrace.Last() == documents_,
             "documents indexed rose to " + expected + ": " + compiledTrace.Describe()) ||
      !Check(!IsWindowEnabled(start) && !IsWindowEnabled(back), "Back and Start stay disabled")) {
    return false;
  }
  // What the build did, at the top of the summary: the documents, and the one too large.
  const std::wstring outcome = L"Indexed: " + std::to_wstring(documents_) +
                               L" documents.\r\nPassed over: 1 too large.\r\n";
  const std::wstring params = TextOf(FindControl(summary, L"Edit", [](HWND) { return true; }));
  if (!Check(params.compare(0, outcome.size(), outcome) == 0,
             "the summary begins with what the build indexed and passed over: " +
                 Narrow(params.substr(0, outcome.size() + 20)))) {
    return false;
  }
  if (!Check(ClickControl(cancel), "\"Finish\" is clicked")) return false;
  HWND query = QueryBox();
  return Check(
             WaitUntil([&] { return IsWindowVisible(main_) && !IsWindowVisible(summary); },
                       kReactMs),
             "the main window returns") &&
         Check(WaitUntil([&] { return FocusOf(query) == query; }, kReactMs),
               "with the focus in the query box");
}

bool Scenario::SearchAndPage() {
  Step(3, "search and page with the slider");
  HWND search = FindControl(main_, L"Button", L"Search");
  HWND view = ResultView();
  HWND slider = Slider();
  if (!Check(search && view && slider, "the search button, result view and slider exist")) {
    return false;
  }
  const LONG narrow = ScreenRect(main_).right - ScreenRect(main_).left;
  if (!Check(TextOf(QueryBox()) == kPagedWord && ClickControl(search),
             "\"Search\" is clicked with the query still in the box")) {
    return false;
  }
  const std::wstring total = L"Documents found : " + std::to_wstring(kPagedWordHits);
  if (!Check(WaitUntil([&] { return Contains(TextOf(view), total); }, kReactMs),
             "the result view shows " + Narrow(total))) {
    return false;
  }
  Check(ScreenRect(main_).right - ScreenRect(main_).left > narrow,
        "the window widens to show the results");
  const int pages = (kPagedWordHits + 19) / 20;
  if (!Check(IsWindowVisible(slider) && AskValue(slider, TBM_GETRANGEMIN) == 1 &&
                 AskValue(slider, TBM_GETRANGEMAX) == pages && AskValue(slider, TBM_GETPOS) == 1,
             "the slider shows pages 1 to " + std::to_string(pages) + " at 1")) {
    return false;
  }
  if (!Check(Contains(TextOf(view), L"Documents shown : 1 - 20") &&
                 Occurrences(TextOf(view), L"file://") == 20,
             "page 1 holds results 1 to 20")) {
    return false;
  }
  Shoot(main_, "results_page_1");
  struct PageCase {
    int position;
    const wchar_t* shown;
    int links;
  };
  const PageCase cases[] = {{2, L"Documents shown : 21 - 40", 20},
                            {3, L"Documents shown : 41 - 45", 5},
                            {1, L"Documents shown : 1 - 20", 20}};
  for (const PageCase& page : cases) {
    const std::string name = "page " + std::to_string(page.position);
    if (!Check(DragSliderTo(slider, page.position) &&
                   WaitUntil([&] { return Contains(TextOf(view), page.shown); }, kReactMs),
               "dragging the slider to " + name + " shows " + Narrow(page.shown)) ||
        !Check(AskValue(slider, TBM_GETPOS) == page.position &&
                   Occurrences(TextOf(view), L"file://") == page.links,
               name + " holds " + std::to_string(page.links) + " results")) {
      return false;
    }
    Shoot(main_, ("results_page_" + std::to_string(page.position)).c_str());
  }
  return MaximiseAndRestore();
}

bool Scenario::MaximiseAndRestore() {
  HWND view = ResultView();
  const RECT before = ScreenRect(view);
  const RECT sliderBefore = ScreenRect(Slider());
  ShowWindow(main_, SW_MAXIMIZE);
  const bool grown = WaitUntil(
      [&] {
        const RECT now = ScreenRect(view);
        return IsZoomed(main_) && now.right - now.left > before.right - before.left &&
               now.bottom - now.top > before.bottom - before.top;
      },
      kReactMs);
  const RECT maximised = ScreenRect(view);
  const RECT slider = ScreenRect(Slider());
  Shoot(main_, "results_maximised");
  if (!Check(grown && slider.top > sliderBefore.top &&
                 slider.right - slider.left > sliderBefore.right - sliderBefore.left,
             "maximised, the result view (" + std::to_string(maximised.right - maximised.left) +
                 " x " + std::to_string(maximised.bottom - maximised.top) +
                 ") and the slider take the window's room")) {
    return false;
  }
  ShowWindow(main_, SW_RESTORE);
  return Check(WaitUntil(
                   [&] {
                     const RECT now = ScreenRect(view);
                     return !IsZoomed(main_) && now.right - now.left == before.right - before.left &&
                            now.bottom - now.top == before.bottom - before.top;
                   },
                   kReactMs),
               "restored, they have their first size again");
}

bool Scenario::FollowSuggestion() {
  Step(4, "follow a suggestion for a misspelt word");
  if (!Check(ReplaceQuery(kMisspeltWord) && TapKey(VK_RETURN), "a misspelt word is searched")) {
    return false;
  }
  const std::wstring notFound = std::wstring(L"Unable to find: '") + kMisspeltWord + L"'";
  HWND proposals = FindControlInFrame(main_, L"ListBox", L"Word suggestions");
  if (!Check(WaitUntil(
                 [&] {
                   HWND label = FindControlByPrefix(main_, L"Static", L"Unable to find");
                   return label && IsWindowVisible(label) && CaptionOf(label) == notFound;
                 },
                 kReactMs),
             "the suggestions name it: " + Narrow(notFound)) ||
      !Check(
          proposals != nullptr && WaitUntil([&] { return IsWindowVisible(proposals); }, kReactMs),
          "a list of proposals shows")) {
    return false;
  }
  const std::vector<std::wstring> words = ListItems(proposals);
  const auto at = std::find(words.begin(), words.end(), kSuggestedWord);
  if (!Check(at != words.end(), "\"" + Narrow(kSuggestedWord) + "\" is among the " +
                                    std::to_string(words.size()) + " proposals")) {
    return false;
  }
  Shoot(main_, "word_suggestions");
  HWND view = ResultView();
  // The last results answered another query: they are gone, with their slider.
  if (!Check(TextOf(view).empty() && !IsWindowVisible(Slider()),
             "the results of the last search are cleared")) {
    return false;
  }
  const std::wstring total = L"Documents found : " + std::to_wstring(kSuggestedWordHits);
  if (!Check(ClickListItem(proposals, static_cast<int>(at - words.begin()), true),
             "the proposal is double-clicked") ||
      !Check(WaitUntil([&] { return Contains(TextOf(view), total); }, kReactMs) &&
                 TextOf(QueryBox()) == kSuggestedWord,
             "the query becomes the proposal and finds " + Narrow(total))) {
    return false;
  }
  const bool tidy = !IsWindowVisible(proposals) && !IsWindowVisible(Slider());
  Shoot(main_, "suggestion_followed");
  return Check(tidy, "the suggestions and the slider (one page) are hidden");
}

bool Scenario::ClickFirstLink(std::wstring* link, std::wstring* record) {
  HWND view = ResultView();
  *link = FirstLink(TextOf(view));
  const LONG start = FindInRichEdit(view, L"file://");
  if (!Check(!link->empty() && start >= 0, "the page holds a link: " + Narrow(*link))) return false;
  // The rich edit answers the edit control's form of the question in its result.
  const LRESULT packed = AskValue(view, EM_POSFROMCHAR, static_cast<WPARAM>(start + 4), 0);
  POINT at = {static_cast<SHORT>(LOWORD(packed)) + 2, static_cast<SHORT>(HIWORD(packed)) + 6};
  ClientToScreen(view, &at);
  DeleteFileW(options_.openedRecord.c_str());
  if (!Check(WindowAt(at) == view && mouse_.ClickAt(at), "the link is clicked")) return false;
  if (!Check(
          WaitUntil([&] { return Contains(ReadRecord(options_.openedRecord), L"\n"); }, kReactMs),
          "the handler for \"open\" runs")) {
    return false;
  }
  // A second open, or a failure message, would come within moments.
  if (!Check(WaitForMessageBox(500) == nullptr, "no failure message shows")) return false;
  *record = ReadRecord(options_.openedRecord);
  return true;
}

std::string Scenario::Recorded(const std::wstring& record) {
  std::string recorded = Narrow(record);
  for (size_t end = recorded.find("\r\n"); end != std::string::npos; end = recorded.find("\r\n")) {
    recorded.replace(end, 2, " | ");
  }
  return recorded;
}

bool Scenario::OpenResultLink() {
  Step(5, "click a link; the handler for \"open\" records the path");
  std::wstring link;
  std::wstring record;
  if (!ClickFirstLink(&link, &record) ||
      !Check(record == PathOfLink(link) + L"\r\n", "it was given " + Narrow(PathOfLink(link)) +
                                                       " once (it recorded \"" + Recorded(record) +
                                                       "\")")) {
    return false;
  }
  // The planted pair: the document with "#" in its name opens, the program beside it not.
  HWND search = FindControl(main_, L"Button", L"Search");
  SendMessageW(QueryBox(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kPlantedWord));
  if (!Check(search != nullptr && ClickControl(search) &&
                 WaitUntil([&] { return Contains(TextOf(ResultView()), L"Documents found : 1"); },
                           kReactMs),
             "a search for " + Narrow(kPlantedWord) + " finds one document")) {
    return false;
  }
  Shoot(main_, "planted_pair_result");
  if (!ClickFirstLink(&link, &record)) return false;
  const std::wstring expected = options_.corpusRoot + L"harbour\\" + kPlantedDocument;
  return Check(_wcsicmp(record.c_str(), (expected + L"\r\n").c_str()) == 0,
               "the planted pair opens " + Narrow(expected) + " and nothing else (it recorded \"" +
                   Recorded(record) + "\")");
}

bool Scenario::OpenResultByKeyboard() {
  Step(6, "open a result by keyboard alone");
  HWND view = ResultView();
  const std::wstring link = FirstLink(TextOf(view));
  const LONG start = FindInRichEdit(view, L"file://");
  if (!Check(!link.empty() && start >= 0 && MakeForeground(main_), "the page holds a link")) {
    return false;
  }
  // Alt+E goes to the query box by its label's access key; Tab then reaches the view, which
  // selects its first link as the focus arrives.
  HWND query = QueryBox();
  if (!Check(
          TapKeyWith(VK_MENU, 'E') && WaitUntil([&] { return FocusOf(query) == query; }, kReactMs),
          "Alt+E puts the focus into the query box")) {
    return false;
  }
  for (int i = 0; i < 6 && FocusOf(view) != view; ++i) {
    if (!TapKey(VK_TAB)) return false;
    WaitUntil([&] { return FocusOf(view) != FocusOf(main_) || FocusOf(view) == view; }, 300);
  }
  const LRESULT firstLink = MAKELONG(start, start + static_cast<LONG>(link.size()));
  auto selection = [&] { return AskValue(view, EM_GETSEL); };
  if (!Check(WaitUntil([&] { return FocusOf(view) == view && selection() == firstLink; }, kReactMs),
             "Tab brings the focus into the result view with its first link selected")) {
    return false;
  }
  const int links = Occurrences(TextOf(view), L"file://");
  if (links > 1) {
    if (!Check(TapKey(VK_TAB) && WaitUntil([&] { return selection() != firstLink; }, kReactMs),
               "Tab selects the next link") ||
        !Check(TapKeyWith(VK_SHIFT, VK_TAB) &&
                   WaitUntil([&] { return selection() == firstLink; }, kReactMs),
               "Shift+Tab the one before")) {
      return false;
    }
  }
  Shoot(main_, "link_selected_by_keyboard");
  DeleteFileW(options_.openedRecord.c_str());
  if (!Check(TapKey(VK_RETURN) &&
                 WaitUntil([&] { return Contains(ReadRecord(options_.openedRecord), L"\n"); },
                           kReactMs),
             "Enter opens it")) {
    return false;
  }
  const std::wstring record = ReadRecord(options_.openedRecord);
  if (!Check(WaitForMessageBox(500) == nullptr && record == PathOfLink(link) + L"\r\n",
             "the handler for \"open\" was given " + Narrow(PathOfLink(link)) + " once")) {
    return false;
  }
  // The link's menu by keyboard: Shift+F10 on the selected link, then C for "Copy path".
  EmptyTheClipboard();
  auto menuShown = [] {
    HWND menu = FindWindowW(L"#32768", nullptr);
    return menu != nullptr && IsWindowVisible(menu);
  };
  if (!Check(MakeForeground(main_) &&
                 WaitUntil([&] { return FocusOf(view) == view && selection() == firstLink; },
                           kReactMs) &&
                 TapKeyWith(VK_SHIFT, VK_F10) && WaitUntil(menuShown, kReactMs),
             "Shift+F10 on the selected link opens its menu")) {
    return false;
  }
  Shoot(main_, "link_menu");
  const bool copied =
      TapKey('C') && WaitUntil([&] { return ClipboardText() == PathOfLink(link); }, kReactMs);
  return Check(copied, "its \"Copy path\" puts " + Narrow(PathOfLink(link)) +
                           " on the clipboard (it holds \"" + Narrow(ClipboardText()) + "\")");
}

bool Scenario::BringMainInFrontOfHelpAndAbout() {
  Step(7, "open help and about; the main window comes in front of them");
  if (!Check(ChooseMenuItem(main_, kMenuHelp), "\"Help\" is chosen in the menu")) return false;
  HWND help = WaitForWindow(kHelpCaption, kReactMs);
  if (!Check(help != nullptr, "the help window opens") || !HasNoOwner(help, "help")) {
    return false;
  }
  const RECT helpAt = ScreenRect(help);
  const RECT mainAt = ScreenRect(main_);
  Check(helpAt.left == mainAt.left && helpAt.top == mainAt.top,
        "it opens at the main window's top-left corner");
  Shoot(help, "help_small");
  HWND topic = FindControl(help, L"Button", L"Search results");
  const LONG smallHeight = helpAt.bottom - helpAt.top;
  if (!Check(topic && ClickControl(topic) &&
                 WaitUntil(
                     [&] {
                       const RECT r = ScreenRect(help);
                       return r.bottom - r.top > smallHeight;
                     },
                     kReactMs),
             "clicking the topic \"Search results\" enlarges it")) {
    return false;
  }
  Shoot(help, "help_search_results");
  POINT free;
  if (!Check(FreePointOfMain(&free) && mouse_.ClickAt(free) &&
                 WaitUntil([&] { return MainIsInFrontOf(help); }, kReactMs),
             "a click on the main window brings it in front of help")) {
    return false;
  }
  Shoot(nullptr, "main_in_front_of_help");
  if (!Check(ChooseMenuItem(main_, kMenuAbout), "\"About\" is chosen in the menu")) return false;
  HWND about = WaitForWindow(kAboutCaption, kReactMs);
  if (!Check(about != nullptr, "the about box opens") || !HasNoOwner(about, "about")) {
    return false;
  }
  Shoot(about, "about_box");
  if (!Check(
          FreePointOfMain(&free) && mouse_.ClickAt(free) &&
              WaitUntil([&] { return MainIsInFrontOf(about) && MainIsInFrontOf(help); }, kReactMs),
          "a click on the main window brings it in front of about and help")) {
    return false;
  }
  Shoot(nullptr, "main_in_front_of_about");
  return true;
}

bool Scenario::RestartAndFindHistory() {
  Step(8, "restart and find the history");
  if (!ExitThroughMenu(0) || !StartProgram()) return false;
  HWND tabs = FindControl(main_, WC_TABCONTROLW, [](HWND) { return true; });
  HWND history = FindControlInFrame(main_, L"ListBox", L"last searches");
  RECT tab;
  if (!Check(tabs && history && AskRect(tabs, TCM_GETITEMRECT, 1, &tab),
             "the tab strip and the history list exist")) {
    return false;
  }
  POINT at = CenterOf(tab);
  ClientToScreen(tabs, &at);
  if (!Check(mouse_.ClickAt(at) && WaitUntil([&] { return IsWindowVisible(history); }, kReactMs),
             "a click on the tab \"History\" shows the history page")) {
    return false;
  }
  const std::vector<std::wstring> expected = {kPlantedWord, kSuggestedWord, kPagedWord};
  const std::vector<std::wstring> listed = ListItems(history);
  std::string shown;
  for (const std::wstring& entry : listed) shown += "\"" + Narrow(entry) + "\" ";
  if (!Check(listed == expected, "the history lists the three searches newest first: " + shown)) {
    return false;
  }
  Shoot(main_, "history_after_restart");
  HWND query = QueryBox();
  const std::wstring total = L"Documents found : " + std::to_wstring(kPagedWordHits);
  if (!Check(ClickListItem(history, 2, true) &&
                 WaitUntil([&] { return TextOf(query) == kPagedWord && IsWindowVisible(query); },
                           kReactMs),
             "a double-click puts the entry back into the query box on the search page") ||
      !Check(WaitUntil([&] { return Contains(TextOf(ResultView()), total); }, kReactMs),
             "and runs the search: " + Narrow(total))) {
    return false;
  }
  Shoot(main_, "history_entry_chosen");
  return ExitThroughMenu(0);
}

bool Scenario::OpenSummaryByKeyboard(HWND* summary) {
  // By the keyboard, as the pages offer it: the first check box (Word documents) has the
  // focus and Space takes it out, Enter is the page's Next or Start.
  if (!Check(ChooseMenuItem(main_, kMenuIndex), "\"Create index\" is chosen in the menu")) {
    return false;
  }
  HWND types = WaitForWindow(L"Create Index", kReactMs);
  HWND word =
      types ? FindNamed(types, L"Button", L"Documents (.doc, .docx, .odt, ...)") : nullptr;
  if (!Check(word != nullptr && MakeForeground(types) &&
                 WaitUntil([&] { return FocusOf(types) == word; }, kReactMs) && TapKey(VK_SPACE) &&
                 WaitUntil([&] { return AskValue(word, BM_GETCHECK) == BST_UNCHECKED; }, kReactMs),
             "the wizard opens and Space takes Word documents out") ||
      !Check(TapKey(VK_RETURN), "Enter goes to the next page")) {
    return false;
  }
  HWND areas = WaitForWindow(L"Select folders to indexing", kReactMs);
  HWND drives = areas ? FindControl(areas, L"ListBox", [](HWND) { return true; }) : nullptr;
  const std::vector<std::wstring> entries =
      drives ? ListItems(drives) : std::vector<std::wstring>();
  const int testDrive = TestDriveEntry(entries);
  // The first page hides after the second shows: until then it takes the click in its place.
  // The conditions are told after the click, not between: printing would shift its timing.
  const bool hidden =
      testDrive >= 0 && WaitUntil([&] { return !IsWindowVisible(types); }, kReactMs);
  const bool inFront = hidden && MakeForeground(areas);
  std::string astray;
  const bool selected = inFront && SelectListEntryAlone(drives, testDrive, &astray);
  if (!Check(testDrive >= 0, "the areas page lists the test drive") ||
      !Check(hidden, "the document types page hides") ||
      !Check(inFront, "the areas page comes to the front (in front: " + ForegroundName() + ")") ||
      !Check(selected, "a click selects the test drive alone" + astray)) {
    return false;
  }
  HWND front = GetForegroundWindow();
  HWND focus = FocusOf(areas);
  if (!Check(TapKey(VK_RETURN), "Enter is pressed")) return false;
  *summary = WaitForWindow(L"Quorbix ready to index", kReactMs);
  if (!Check(*summary != nullptr,
             "Enter goes on to the summary page (before Enter, in front: " + Name(front) +
                 ", focus: " + Name(focus) + "; now in front: " + ForegroundName() +
                 ", areas page " + (IsWindowVisible(areas) ? "shown" : "hidden") + ")")) {
    return false;
  }
  return Check(MakeForeground(*summary), "the summary page comes to the front");
}

bool Scenario::OpenSummaryAfterAdding(bool added, const std::string& what, HWND* summary,
                                      HWND* compiled) {
  if (!Check(added, what) || !StartProgram() || !OpenSummaryByKeyboard(summary)) return false;
  *compiled = FindValueLabel(
      *summary, FindControl(*summary, L"Static", L"Number of documents indexed so far:"));
  return true;
}

bool Scenario::AnswerThroughoutABuild() {
  Step(9, "a long build: both windows answer throughout, the wizard stays, a close waits");
  const std::wstring bulk = options_.corpusRoot + L"bulk\\";
  HWND summary = nullptr;
  HWND compiled = nullptr;
  if (!OpenSummaryAfterAdding(WriteBulkDocuments(bulk, kBulkCopies) == kBulkCopies,
                              std::to_string(kBulkCopies) +
                                  " large documents are added to the test drive",
                              &summary, &compiled)) {
    return false;
  }
  HWND finish = FindNamed(summary, L"Button", L"Cancel");
  if (!Check(compiled != nullptr && finish != nullptr, "the counter and Cancel show") ||
      !Check(TapKey(VK_RETURN), "Enter is Start")) {
    return false;
  }
  const ULONGLONG started = GetTickCount64();
  // Windows asks a window it suspects with a message and a timeout: so does this test,
  // every few milliseconds, of the wizard and of the hidden main window, until the end.
  AnswerTimes wizardAnswers;
  AnswerTimes mainAnswers;
  enum Phase { kBuilding, kClosingWizard, kClosingProgram, kWaitingForEnd } phase = kBuilding;
  HWND box = nullptr;
  int countAtBox = -1;
  bool boxShown = false, boxWhileRising = false, wizardStayed = true, closingShown = false;
  bool endedEarly = false, exited = false;
  DWORD exitCode = 0;
  const ULONGLONG end = started + kBuildMs;
  while (!exited && GetTickCount64() < end) {
    if (IsWindow(summary)) wizardAnswers.Ask(summary);
    if (IsWindow(main_)) mainAnswers.Ask(main_);
    const int count = ParseCount(CaptionOf(compiled));
    if (phase != kWaitingForEnd && CaptionOf(finish) == L"&Finish") {
      endedEarly = true;
      break;
    }
    switch (phase) {
      case kBuilding:  // the build has begun: the user closes the wizard
        if (count > 0) {
          PostMessageW(summary, WM_SYSCOMMAND, SC_CLOSE, 0);
          phase = kClosingWizard;
        }
        break;
      case kClosingWizard:  // it stays and says why; the build goes on meanwhile
        if (box == nullptr) {
          for (HWND w : TopLevelWindows(run_.Pid())) {
            if (ClassOf(w) == kMessageBoxClass) box = w;
          }
          if (box != nullptr) {
            countAtBox = count;
            boxShown = Contains(MessageBoxText(box), L"building the index");
            Shoot(box, "wizard_close_during_build");
          }
        } else if (count > countAtBox + 20) {
          boxWhileRising = true;
          wizardStayed = IsWindowVisible(summary) != FALSE;
          HWND ok = FindControl(box, L"Button", L"OK");
          if (ok == nullptr || !ClickControl(ok)) break;
          if (!WaitUntil([&] { return !IsWindow(box); }, kReactMs)) break;
          // Then the program is asked to close, as the system or a task manager asks it.
          PostMessageW(main_, WM_CLOSE, 0, 0);
          phase = kClosingProgram;
        }
        break;
      case kClosingProgram:
        if (CaptionOf(summary) == L"Quorbix closes when the index is saved") {
          closingShown = IsWindowVisible(summary) != FALSE;
          Shoot(summary, "closing_after_the_build");
          phase = kWaitingForEnd;
        }
        break;
      case kWaitingForEnd:
        break;
    }
    exited = run_.WaitForExit(0, &exitCode);
    Sleep(5);
  }
  const ULONGLONG lasted = GetTickCount64() - started;
  std::printf("  (the build and the close took %llu ms)\n", lasted);
  if (!Check(wizardAnswers.Prompt(),
             "the wizard answered throughout within 200 ms: " + wizardAnswers.Describe()) ||
      !Check(mainAnswers.Prompt(),
             "the main window answered throughout within 200 ms: " + mainAnswers.Describe()) ||
      !Check(!endedEarly, "the build lasts past the checks during it") ||
      !Check(boxShown && wizardStayed,
             "the close box during the build leaves the wizard open and says why") ||
      !Check(boxWhileRising, "the build goes on while that message shows") ||
      !Check(closingShown, "asked to close, the program says it closes when the index is saved") ||
      !Check(exited && exitCode == 0,
             "the program ends by itself after the build, with exit code 0 (got " +
                 std::to_string(exitCode) + ")")) {
    return false;
  }
  return FindAfterRestart(kBulkWord, kBulkCopies);
}

bool Scenario::CancelABuild() {
  Step(12, "cancel a build: the page says so, and the saved index stays");
  HWND summary = nullptr;
  HWND compiled = nullptr;
  if (!OpenSummaryAfterAdding(WriteCancelledDocuments(options_.corpusRoot + L"airships\\"),
                              std::to_string(kCancelledDocuments) +
                                  " documents of a new word are added",
                              &summary, &compiled)) {
    return false;
  }
  HWND cancel = FindNamed(summary, L"Button", L"Cancel");
  HWND start = FindNamed(summary, L"Button", L"Start");
  if (!Check(compiled != nullptr && cancel != nullptr && start != nullptr,
             "the counter and the buttons show") ||
      !Check(TapKey(VK_RETURN), "Enter is Start")) {
    return false;
  }
  // The bulk documents take seconds to read: Cancel comes while the build reads them.
  if (!Check(WaitUntil([&] { return ParseCount(CaptionOf(compiled)) > 0; }, kBuildMs),
             "the build reads its documents") ||
      !Check(CaptionOf(cancel) == L"Cancel" && IsWindowEnabled(cancel) && ClickControl(cancel),
             "Cancel is clicked during the build")) {
    return false;
  }
  const std::wstring cancelled = L"Indexing cancelled, the index kept";
  const bool told = WaitUntil([&] { return CaptionOf(summary) == cancelled; }, kReactMs);
  if (!Check(told, "the page's title says the build was cancelled: " +
                       Narrow(CaptionOf(summary)))) {
    return false;
  }
  Shoot(summary, "build_cancelled");
  const int stoppedAt = ParseCount(CaptionOf(compiled));
  if (!Check(stoppedAt < kBulkCopies + documents_,
             "the build stopped before its last document (" + std::to_string(stoppedAt) + ")") ||
      !Check(IsWindowEnabled(start) && IsWindowEnabled(cancel) && CaptionOf(cancel) == L"Cancel",
             "Start and Cancel are ready again") ||
      !Check(ClickControl(cancel) &&
                 WaitUntil([&] { return IsWindowVisible(main_) && !IsWindowVisible(summary); },
                           kReactMs),
             "Cancel now leaves the wizard")) {
    return false;
  }
  // The saved index: the bulk documents are found, the new word is not.
  const std::wstring total = L"Documents found : " + std::to_wstring(kBulkCopies);
  const std::wstring notFound = std::wstring(L"Unable to find: '") + kCancelledWord + L"'";
  if (!Check(ReplaceQuery(kBulkWord) && TapKey(VK_RETURN) &&
                 WaitUntil([&] { return Contains(TextOf(ResultView()), total); }, kSearchMs),
             "a search for \"" + Narrow(kBulkWord) + "\" still shows " + Narrow(total)) ||
      !Check(ReplaceQuery(kCancelledWord) && TapKey(VK_RETURN) &&
                 WaitUntil(
                     [&] {
                       HWND label = FindControlByPrefix(main_, L"Static", L"Unable to find");
                       return label && IsWindowVisible(label) && CaptionOf(label) == notFound;
                     },
                     kSearchMs),
             "and one for the new word finds nothing: " + Narrow(notFound))) {
    return false;
  }
  Shoot(main_, "index_kept_after_cancel");
  return ExitThroughMenu(0);
}

bool Scenario::FindAfterRestart(const std::wstring& word, int hits) {
  // The build that the close waited for saved the whole index.
  if (!StartProgram()) return false;
  const std::wstring total = L"Documents found : " + std::to_wstring(hits);
  if (!Check(ReplaceQuery(word) && TapKey(VK_RETURN) &&
                 WaitUntil([&] { return Contains(TextOf(ResultView()), total); }, kReactMs),
             "after a restart a search for \"" + Narrow(word) + "\" shows " + Narrow(total))) {
    return false;
  }
  Shoot(main_, "index_of_the_long_build");
  return ExitThroughMenu(0);
}

// ---- the windows at other DPI settings and in high contrast ------------------------------

bool Scenario::NothingOverlaps(HWND window, const char* name) {
  std::vector<HWND> shown;
  for (HWND c : Descendants(window)) {
    if (IsWindowVisible(c)) shown.push_back(c);
  }
  std::string faults;
  for (size_t i = 0; i < shown.size(); ++i) {
    const RECT a = ScreenRect(shown[i]);
    RECT parent;
    GetClientRect(GetParent(shown[i]), &parent);
    MapWindowPoints(GetParent(shown[i]), nullptr, reinterpret_cast<POINT*>(&parent), 2);
    RECT common;
    // The help window keeps its topic texts below its small size until one is chosen.
    const bool parked = a.top >= parent.bottom;
    if (!parked && !Contains(parent, a)) {
      faults += " \"" + Narrow(CaptionOf(shown[i])) + "\" (" + Narrow(ClassOf(shown[i])) +
                ") leaves its parent;";
    }
    for (size_t j = i + 1; j < shown.size(); ++j) {
      if (GetParent(shown[j]) != GetParent(shown[i])) continue;
      const RECT b = ScreenRect(shown[j]);
      if (IntersectRect(&common, &a, &b) && !Contains(a, b) && !Contains(b, a)) {
        faults += " \"" + Narrow(CaptionOf(shown[i])) + "\" (" + Narrow(ClassOf(shown[i])) +
                  ") and \"" + Narrow(CaptionOf(shown[j])) + "\" (" + Narrow(ClassOf(shown[j])) +
                  ") overlap;";
      }
    }
  }
  return Check(faults.empty(), std::string("no control of ") + name +
                                   " overlaps another or leaves its parent" + faults);
}

bool Scenario::DrawnInSystemColours(HWND control, const char* name) {
  int text = 0;
  int face = 0;
  int total = 0;
  const RECT area = ScreenRect(control);
  const bool counted = CountPixels(area, GetSysColor(COLOR_BTNTEXT), &text, &total) &&
                       CountPixels(area, GetSysColor(COLOR_BTNFACE), &face, &total);
  return Check(counted && text > 20 && face > total / 2,
               std::string(name) + " shows in button text on button face (" + std::to_string(text) +
                   " and " + std::to_string(face) + " of " + std::to_string(total) + " pixels)");
}

bool Scenario::RunLook(const std::string& tag, bool contrast) {
  lookTag_ = tag;
  contrast_ = contrast;
  Step(10, contrast ? "the windows in high contrast" : "the windows at this DPI");
  HDC screen = GetDC(nullptr);
  std::printf("  (%d pixels per inch)\n", GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(nullptr, screen);
  if (!StartProgram()) return false;
  return LookAtMain() && LookAtHelpAndAbout() && LookAtWizard() && ExitThroughMenu(0);
}

bool Scenario::LookAtMain() {
  HWND query = QueryBox();
  HWND view = ResultView();
  const auto byAccessKey = [&] {
    return MakeForeground(main_) && TapKeyWith(VK_MENU, 'E') &&
           WaitUntil([&] { return FocusOf(query) == query; }, kReactMs);
  };
  if (!Check(view != nullptr && TypeIntoBox(query, kPagedWord, byAccessKey) &&
                 SearchTypedQuery(query, view),
             "a search typed into the query box shows its results")) {
    return false;
  }
  Shoot(main_, (lookTag_ + "_main").c_str());
  return NothingOverlaps(main_, "the main window") && MoveToAnotherScale();
}

bool Scenario::MoveToAnotherScale() {
  // Wine gives its one screen the DPI of its LogPixels setting, read when its server starts,
  // and never tells a window of another: the move is told by the message the system sends.
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // From 100 % to 150 % and from 150 % to 200 %, and back: the screen holds the larger
  // window. The way down is not tried: Wine keeps drawing the frame at its own DPI, which
  // leaves a window made smaller by the ratio too little room inside.
  const int otherDpi = dpi == 96 ? 144 : dpi == 144 ? 192 : 0;
  if (otherDpi == 0 || contrast_) return true;
  const RECT before = ScreenRect(main_);
  const RECT queryBefore = ScreenRect(QueryBox());
  // As Windows suggests it: the window's rectangle scaled from its top-left corner.
  const RECT suggested = {before.left, before.top,
                          before.left + MulDiv(before.right - before.left, otherDpi, dpi),
                          before.top + MulDiv(before.bottom - before.top, otherDpi, dpi)};
  const auto height = [](const RECT& r) { return static_cast<int>(r.bottom - r.top); };
  const int queryHeight = MulDiv(height(queryBefore), otherDpi, dpi);
  const bool moved = SendDpiChange(main_, otherDpi, suggested) &&
                     WaitUntil([&] { return SameRect(suggested, ScreenRect(main_)); }, kReactMs);
  const int heightNow = height(ScreenRect(QueryBox()));
  if (!Check(moved && std::abs(heightNow - queryHeight) <= 2,
             "told of a move to " + std::to_string(otherDpi) +
                 " DPI, the main window takes the suggested size and its query box " +
                 std::to_string(queryHeight) + " pixels' height (" + std::to_string(heightNow) +
                 ")")) {
    return false;
  }
  Shoot(main_, (lookTag_ + "_main_moved_to_" + std::to_string(otherDpi)).c_str());
  bool ok = NothingOverlaps(main_, "the main window at the other scale");
  ok = Check(SendDpiChange(main_, dpi, before) &&
                 WaitUntil([&] { return SameRect(before, ScreenRect(main_)); }, kReactMs) &&
                 SameRect(queryBefore, ScreenRect(QueryBox())),
             "moved back, the main window and its query box are as they were") &&
       ok;
  return ok;
}

bool Scenario::LookAtHelpAndAbout() {
  HWND help = nullptr;
  if (!Check(ChooseMenuItem(main_, kMenuHelp) &&
                 (help = WaitForWindow(kHelpCaption, kReactMs)) != nullptr,
             "help opens")) {
    return false;
  }
  HWND topic = FindControl(help, L"Button", L"Search results");
  HWND text = FindControlByPrefix(help, L"Static", L"\r\nQuorbix is built");
  if (!Check(topic != nullptr && text != nullptr && ClickControl(topic) &&
                 WaitUntil([&] { return IsWindowVisible(text) != FALSE; }, kReactMs),
             "its topic \"Search results\" shows")) {
    return false;
  }
  Shoot(help, (lookTag_ + "_help").c_str());
  bool ok = NothingOverlaps(help, "help");
  // The longest topic makes the window taller, "Close help" below its text.
  HWND types = FindControl(help, L"Button", L"Document type");
  HWND typesText = FindControlByPrefix(help, L"Static", L"\r\nYou can index");
  HWND close = FindControl(help, L"Button", L"Close help");
  if (!Check(types != nullptr && typesText != nullptr && close != nullptr && ClickControl(types) &&
                 WaitUntil([&] { return IsWindowVisible(typesText) != FALSE; }, kReactMs),
             "its topic \"Document type\" shows")) {
    return false;
  }
  RECT client;
  GetClientRect(help, &client);
  MapWindowPoints(help, nullptr, reinterpret_cast<POINT*>(&client), 2);
  ok = Check(ScreenRect(close).bottom <= client.bottom &&
                 ScreenRect(close).top >= ScreenRect(typesText).bottom,
             "\"Close help\" shows below the topic's text") &&
       ok;
  Shoot(help, (lookTag_ + "_help_document_types").c_str());
  ok = NothingOverlaps(help, "help with its longest topic") && ok;
  if (contrast_) {
    ok = DrawnInSystemColours(FindControlByPrefix(help, L"Static", L"Welcome"), "help's welcome") &&
         DrawnInSystemColours(text, "help's topic text") && ok;
  }
  HWND about = nullptr;
  if (!Check(ChooseMenuItem(main_, kMenuAbout) &&
                 (about = WaitForWindow(kAboutCaption, kReactMs)) != nullptr,
             "about opens")) {
    return false;
  }
  Shoot(about, (lookTag_ + "_about").c_str());
  ok = NothingOverlaps(about, "about") && ok;
  if (contrast_) {
    // The warning stays red: Wine cannot switch the high-contrast flag on that makes it give
    // up its own colour.
    ok = DrawnInSystemColours(FindControlByPrefix(about, L"Static", L"Quorbix PC Search light"),
                              "about's description") &&
         ok;
  }
  HWND ok_button = FindControl(about, L"Button", L"OK");
  return Check(ok_button != nullptr && ClickControl(ok_button) &&
                   WaitUntil([&] { return !IsWindow(about); }, kReactMs),
               "about closes") &&
         ok;
}

bool Scenario::LookAtWizard() {
  HWND types = nullptr;
  if (!Check(ChooseMenuItem(main_, kMenuIndex) &&
                 (types = WaitForWindow(L"Create Index", kReactMs)) != nullptr,
             "the wizard opens")) {
    return false;
  }
  Shoot(types, (lookTag_ + "_wizard").c_str());
  const bool ok = NothingOverlaps(types, "the wizard's first page");
  HWND cancel = FindControl(types, L"Button", L"Cancel");
  return Check(cancel != nullptr && ClickControl(cancel) &&
                   WaitUntil([&] { return IsWindowVisible(main_) != FALSE; }, kReactMs),
               "Cancel brings the main window back") &&
         ok;
}

bool Scenario::RefuseToStartWithoutEngine() {
  Step(11, "start with the engine unregistered");
  if (!Check(run_.Start(options_.program), "quorbix.exe starts")) return false;
  HWND box = WaitForMessageBox(kStartMs);
  if (!Check(box != nullptr, "a message box opens")) return false;
  Shoot(box, "engine_not_registered");
  const std::wstring text = MessageBoxText(box);
  const std::wstring lower = Lower(text);
  if (!Check(Contains(lower, L"search engine") && Contains(lower, L"not registered"),
             "it says that the search engine is not registered: \"" + Narrow(text) + "\"") ||
      !Check(FindTopLevel(run_.Pid(), nullptr, kMainCaption) == nullptr, "no main window shows")) {
    return false;
  }
  HWND ok = FindControl(box, L"Button", L"OK");
  if (!Check(ok != nullptr && ClickControl(ok), "\"OK\" is clicked")) return false;
  DWORD code = 0;
  if (!Check(run_.WaitForExit(kReactMs, &code), "the program ends")) return false;
  return Check(code == 1, "it ends with exit code 1 (got " + std::to_string(code) + ")");
}

}  // namespace e2e
}  // namespace quorbix
