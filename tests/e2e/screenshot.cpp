/*
 * Clips the wanted rectangle to the primary screen, copies those pixels into a 24-bit DIB section
 * and writes its memory out as a BMP file. One BITMAPINFOHEADER both creates the section and
 * becomes the file's info header, so the rows in memory already lie as the file needs them. The
 * file is opened after the copy has succeeded, so a failed copy leaves no file behind.
 */
#include "tests/e2e/screenshot.h"

#include <cstdio>

namespace quorbix {
namespace e2e {

namespace {

// The area clipped to the screen; empty when nothing of it is on the screen.
RECT OnScreen(const RECT& area) {
  // These metrics describe the primary monitor, so an area wholly on another monitor clips to
  // empty.
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT clipped = {};
  IntersectRect(&clipped, &area, &screen);
  return clipped;
}

bool WriteBmp(const std::wstring& path, const BITMAPINFOHEADER& info, const void* pixels,
              DWORD pixelBytes) {
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  // The pixels follow the two headers directly: 14 + 40 bytes puts them at offset 54.
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + pixelBytes;
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (out == nullptr) return false;
  const bool ok = fwrite(&file, sizeof(file), 1, out) == 1 &&
                  fwrite(&info, sizeof(info), 1, out) == 1 &&
                  fwrite(pixels, 1, pixelBytes, out) == pixelBytes;
  // fclose comes first so that the file is closed even after a failed write; its result counts
  // because buffered bytes may reach the disk only here.
  return fclose(out) == 0 && ok;
}

}  // namespace

bool SaveScreenArea(const RECT& area, const std::wstring& path) {
  const RECT shown = OnScreen(area);
  const int width = shown.right - shown.left;
  const int height = shown.bottom - shown.top;
  if (width <= 0 || height <= 0) return false;

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;  // bottom-up, as BMP files keep their rows
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes, and (15 + 3) &
  // ~3 gives 16.
  const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
  const DWORD pixelBytes = stride * static_cast<DWORD>(height);

  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  HDC memory = CreateCompatibleDC(screen);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                    &pixels, nullptr, 0);
  bool ok = memory != nullptr && bitmap != nullptr && pixels != nullptr;
  if (ok) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    ok = BitBlt(memory, 0, 0, width, height, screen, shown.left, shown.top, SRCCOPY) != 0;
    // GDI may batch drawing calls; the flush completes the copy before WriteBmp reads the pixel
    // memory directly.
    GdiFlush();
    // The bitmap must leave the memory context before DeleteObject can free it.
    SelectObject(memory, old);
  }
  if (ok) ok = WriteBmp(path, info, pixels, pixelBytes);
  if (bitmap != nullptr) DeleteObject(bitmap);
  if (memory != nullptr) DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace e2e
}  // namespace quorbix
