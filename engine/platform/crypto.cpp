#include "engine/platform/crypto.h"

#include "engine/platform/crypto_primitives.h"

namespace quorbix {

size_t DigestLength(Digest digest) {
  switch (digest) {
    case Digest::kMd5: return 16;
    case Digest::kSha256: return 32;
    case Digest::kSha384: return 48;
    case Digest::kSha512: return 64;
  }
  return 0;
}

bool Rc4(const uint8_t* key, size_t keySize, const void* in, size_t size, void* out) {
  if (keySize < 5 || keySize > 16) return false;
  // A provider may refuse an empty input; there is nothing to do for one.
  if (size == 0) return true;
  return PlatformRc4(key, keySize, in, size, out);
}

bool AesCbc(bool encrypt, const uint8_t* key, size_t keySize, const uint8_t* iv, const void* in,
            size_t size, void* out) {
  if ((keySize != 16 && keySize != 32) || size % 16 != 0) return false;
  if (size == 0) return true;
  return PlatformAesCbc(encrypt, key, keySize, iv, in, size, out);
}

}  // namespace quorbix
