// A block of memory inside another process, for the window messages whose
// pointers are not carried across processes (rectangles, points, find texts).
#pragma once

#include <windows.h>

#include <cstddef>

namespace quorbix {
namespace e2e {

class RemoteBuffer {
 public:
  // Allocates size bytes in the process that owns window; Valid() tells whether it worked.
  RemoteBuffer(HWND window, size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool Valid() const { return address_ != nullptr; }
  // The address as the other process sees it; pass it as a message parameter.
  LPARAM Address() const { return reinterpret_cast<LPARAM>(address_); }
  // Copies size bytes (at most the buffer's size) in or out; false on failure.
  bool Write(const void* data, size_t size);
  bool Read(void* data, size_t size) const;

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
  size_t size_ = 0;
};

}  // namespace e2e
}  // namespace quorbix
