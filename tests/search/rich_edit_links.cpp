#ifdef _WIN32

#include "tests/search/rich_edit_links.h"

#include <windows.h>
#include <richedit.h>

#include <cstring>

#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {

namespace {

struct StreamSource {
  const std::string* bytes;
  size_t offset;
};

DWORD CALLBACK ReadChunk(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* placed) {
  StreamSource* source = reinterpret_cast<StreamSource*>(cookie);
  size_t left = source->bytes->size() - source->offset;
  size_t n = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
  memcpy(buffer, source->bytes->data() + source->offset, n);
  source->offset += n;
  *placed = static_cast<LONG>(n);
  return 0;
}

bool IsLink(HWND edit, LONG position) {
  SendMessageA(edit, EM_SETSEL, position, position + 1);
  CHARFORMAT2A format = {};
  format.cbSize = sizeof(format);
  format.dwMask = CFM_LINK;
  SendMessageA(edit, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  return (format.dwEffects & CFE_LINK) != 0;
}

std::string TextRange(HWND edit, LONG begin, LONG end) {
  std::string text(static_cast<size_t>(end - begin) + 1, '\0');
  TEXTRANGEA range;
  range.chrg.cpMin = begin;
  range.chrg.cpMax = end;
  range.lpstrText = &text[0];
  LRESULT copied = SendMessageA(edit, EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range));
  text.resize(static_cast<size_t>(copied));
  return text;
}

}  // namespace

bool ReadLinksWithRichEdit(const std::string& rtfFile, std::vector<std::string>* links,
                           std::string* error) {
  links->clear();
  std::string bytes = ReadFileBytes(rtfFile);
  if (bytes.empty()) {
    *error = "cannot read " + rtfFile;
    return false;
  }
  if (LoadLibraryA("riched20.dll") == nullptr) {
    *error = "no riched20.dll";
    return false;
  }
  // A message-only window: it needs no display, and the control works the same in it.
  HWND edit = CreateWindowExA(0, "RICHEDIT20A", "", WS_CHILD | ES_MULTILINE, 0, 0, 800, 600,
                              HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (edit == nullptr) {
    *error = "cannot create a RICHEDIT20A window: " + std::to_string(GetLastError());
    return false;
  }
  // As the result view: link detection on before the page comes in.
  SendMessageA(edit, EM_SETEVENTMASK, 0, ENM_LINK);
  SendMessageA(edit, EM_AUTOURLDETECT, TRUE, 0);
  StreamSource source = {&bytes, 0};
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&source), 0, ReadChunk};
  SendMessageA(edit, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&stream));

  GETTEXTLENGTHEX length = {GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  LONG characters = static_cast<LONG>(
      SendMessageA(edit, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0));
  LONG runStart = -1;
  for (LONG position = 0; position <= characters; ++position) {
    bool link = position < characters && IsLink(edit, position);
    if (link && runStart < 0) runStart = position;
    if (!link && runStart >= 0) {
      links->push_back(TextRange(edit, runStart, position));
      runStart = -1;
    }
  }
  DestroyWindow(edit);
  if (characters == 0) {
    *error = "the control shows no text";
    return false;
  }
  return true;
}

}  // namespace testing
}  // namespace quorbix

#endif  // _WIN32
