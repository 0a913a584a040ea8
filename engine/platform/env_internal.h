// What the platform implementations (env_win32.cpp, env_posix.cpp) share through
// env.cpp; nothing outside engine/platform includes this.
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/platform/env.h"

namespace quorbix {

// The platform's own Env.
Env* PlatformEnv();

// ProbePath's answer from Examine's, which asks the same attribute query.
inline PathProbe ProbeOf(PathKind kind) {
  switch (kind) {
    case PathKind::kNothing:
      return PathProbe::kMissing;
    case PathKind::kUnknown:
      return PathProbe::kUnsure;
    default:
      return PathProbe::kFound;
  }
}

// Per platform: hands a stream's written data to the disk (after fflush).
bool SyncStreamToDisk(FILE* stream);
// Per platform: the C runtime's 64-bit seek.
int SeekStream(FILE* stream, int64_t offset, int origin);
// Per platform: the C runtime's 64-bit position, -1 when it cannot be told.
int64_t TellStream(FILE* stream);

// OpenFile of every platform: a File over the C runtime's binary stream of path, opened
// for mode. Null when the file cannot be opened or memory runs out.
File* OpenStreamFile(const char* path, FileMode mode);
// The C runtime's binary mode of mode ("rb", "r+b" or "w+b").
const char* StreamModeOf(FileMode mode);
// A File over stream, which it takes over (closed when it cannot be made: null then).
File* FileOverStream(FILE* stream);

}  // namespace quorbix
