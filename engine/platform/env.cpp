#include "engine/platform/env.h"

#include <cstring>

namespace quorbix {

Env* PlatformEnv();  // env_win32.cpp or env_posix.cpp

namespace {
Env* g_testEnv = nullptr;
}

Env::~Env() = default;

Env* Env::Default() { return g_testEnv != nullptr ? g_testEnv : PlatformEnv(); }

void Env::SetDefaultForTesting(Env* env) { g_testEnv = env; }

bool JoinPath(const char* dir, const char* name, char* out) {
  size_t dirLength = strlen(dir);
  size_t nameLength = strlen(name);
  bool needSeparator = dirLength == 0 || dir[dirLength - 1] != kPathSeparator;
  size_t total = dirLength + (needSeparator ? 1 : 0) + nameLength;
  if (total >= static_cast<size_t>(kMaxPath)) {
    out[0] = '\0';
    return false;
  }
  memcpy(out, dir, dirLength);
  if (needSeparator) out[dirLength++] = kPathSeparator;
  memcpy(out + dirLength, name, nameLength + 1);
  return true;
}

}  // namespace quorbix
