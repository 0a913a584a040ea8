#include "engine/store/index_lock.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "engine/store/fnv1a.h"
#include "engine/store/record_file.h"

namespace quorbix {

namespace {

constexpr uint32_t kRetryMs = 10;

unsigned char UpperAscii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// One name per kind and index directory. Windows directory names ignore case, so the
// name does too.
void LockName(IndexLock::Kind kind, char* out, size_t size) {
  RecordFile directory;  // resolves the index directory
  size_t hashed;
  uint64_t hash = Fnv1a<uint64_t>::Of(directory.Directory(), SIZE_MAX, UpperAscii, &hashed);
  snprintf(out, size, "quorbix-%s-%016llx", kind == IndexLock::kBuild ? "build" : "files",
           static_cast<unsigned long long>(hash));
}

}  // namespace

IndexLock::IndexLock(Kind kind, uint32_t waitMs) : env_(Env::Default()) {
  char name[64];
  LockName(kind, name, sizeof(name));
  for (uint32_t waited = 0;; waited += kRetryMs) {
    lock_ = env_->TryLock(name);
    if (lock_ != nullptr || waited >= waitMs) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
  }
}

IndexLock::~IndexLock() {
  if (lock_ != nullptr) env_->Unlock(lock_);
}

}  // namespace quorbix
