/*
 * Allocates a block in the process that owns a window and copies bytes in and out; a failed open
 * or allocation leaves address_ null, which makes Write and Read return false.
 */
#include "tests/e2e/remote_buffer.h"

namespace quorbix {
namespace e2e {

RemoteBuffer::RemoteBuffer(HWND window, size_t size) : size_(size) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (process_ == nullptr) return;
  address_ = VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
  // The block is freed through process_, so this must come before the handle is closed.
  if (address_ != nullptr) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  if (process_ != nullptr) CloseHandle(process_);
}

bool RemoteBuffer::Write(const void* data, size_t size) {
  SIZE_T written = 0;
  return Valid() && size <= size_ && WriteProcessMemory(process_, address_, data, size, &written) &&
         written == size;
}

bool RemoteBuffer::Read(void* data, size_t size) const {
  SIZE_T read = 0;
  return Valid() && size <= size_ && ReadProcessMemory(process_, address_, data, size, &read) &&
         read == size;
}

}  // namespace e2e
}  // namespace quorbix
