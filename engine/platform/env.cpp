#include "engine/platform/env.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/platform/env_internal.h"

namespace quorbix {

namespace {

Env* g_testEnv = nullptr;

// Large enough that a scratch list of 580-byte records reaches the system once per
// hundred records or so, rather than every seventh.
constexpr size_t kStreamBufferBytes = 64 * 1024;

class StreamFile : public File {
 public:
  explicit StreamFile(FILE* stream) : stream_(stream) {
    // malloc rather than new: the stream's buffer is no allocation the engine's own
    // accounting should see. Without it the stream keeps the runtime's own buffer.
    buffer_ = static_cast<char*>(malloc(kStreamBufferBytes));
    if (buffer_ != nullptr) setvbuf(stream_, buffer_, _IOFBF, kStreamBufferBytes);
  }
  ~StreamFile() override {
    Close();
    free(buffer_);
  }

  bool Read(void* buffer, size_t size) override {
    if (stream_ == nullptr || !Switch(&reading_, &writing_)) return false;
    return fread(buffer, size, 1, stream_) == 1;
  }

  bool Write(const void* data, size_t size) override {
    if (stream_ == nullptr || !Switch(&writing_, &reading_)) return false;
    return fwrite(data, size, 1, stream_) == 1;
  }

  bool Seek(int64_t offset, int origin) override {
    if (stream_ == nullptr) return false;
    reading_ = writing_ = false;
    return SeekStream(stream_, offset, origin) == 0;
  }

  bool Tell(int64_t* position) override {
    if (stream_ == nullptr) return false;
    *position = TellStream(stream_);
    return *position >= 0;
  }

  bool Sync() override {
    if (stream_ == nullptr) return false;
    return fflush(stream_) == 0 && SyncStreamToDisk(stream_);
  }

  bool Close() override {
    if (stream_ == nullptr) return false;
    bool closed = fclose(stream_) == 0;
    stream_ = nullptr;
    return closed;
  }

 private:
  // The C runtime wants a seek between reading and writing on one stream; *now is the
  // direction wanted, *other the opposite one.
  bool Switch(bool* now, bool* other) {
    if (*other && SeekStream(stream_, 0, SEEK_CUR) != 0) return false;
    *other = false;
    *now = true;
    return true;
  }

  FILE* stream_;
  char* buffer_ = nullptr;
  bool reading_ = false;
  bool writing_ = false;
};

}  // namespace

Env::~Env() = default;

File::~File() = default;

Env* Env::Default() { return g_testEnv != nullptr ? g_testEnv : PlatformEnv(); }

void Env::SetDefaultForTesting(Env* env) { g_testEnv = env; }

const char* StreamModeOf(FileMode mode) {
  const char* modes[] = {"rb", "r+b", "w+b"};
  return modes[static_cast<int>(mode)];
}

File* OpenStreamFile(const char* path, FileMode mode) {
  return FileOverStream(fopen(path, StreamModeOf(mode)));
}

File* FileOverStream(FILE* stream) {
  if (stream == nullptr) return nullptr;
  try {
    return new StreamFile(stream);
  } catch (const std::bad_alloc&) {
    fclose(stream);
    return nullptr;
  }
}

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
