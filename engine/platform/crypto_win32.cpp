// On Windows the primitives come from the system: CNG (bcrypt.dll) for the digests and
// AES, and CryptoAPI's enhanced provider for RC4, which Wine's CNG lacks.
#include "engine/platform/crypto.h"
#include "engine/platform/crypto_primitives.h"

#include <windows.h>
#include <bcrypt.h>
#include <wincrypt.h>

#include <climits>
#include <cstring>
#include <vector>

namespace quorbix {

namespace {

// An algorithm provider opened for one call and closed with it.
class Provider {
 public:
  explicit Provider(LPCWSTR algorithm) {
    if (BCryptOpenAlgorithmProvider(&handle_, algorithm, nullptr, 0) < 0) handle_ = nullptr;
  }
  ~Provider() {
    if (handle_ != nullptr) BCryptCloseAlgorithmProvider(handle_, 0);
  }
  Provider(const Provider&) = delete;
  Provider& operator=(const Provider&) = delete;
  BCRYPT_ALG_HANDLE Get() const { return handle_; }

 private:
  BCRYPT_ALG_HANDLE handle_ = nullptr;
};

LPCWSTR DigestAlgorithm(Digest digest) {
  switch (digest) {
    case Digest::kMd5: return BCRYPT_MD5_ALGORITHM;
    case Digest::kSha256: return BCRYPT_SHA256_ALGORITHM;
    case Digest::kSha384: return BCRYPT_SHA384_ALGORITHM;
    case Digest::kSha512: return BCRYPT_SHA512_ALGORITHM;
  }
  return BCRYPT_SHA256_ALGORITHM;
}

// Runs a symmetric cipher of provider over in; the iv (ivSize bytes, may be null) is
// copied, since CNG changes the one it is given.
bool RunCipher(BCRYPT_ALG_HANDLE provider, bool encrypt, const uint8_t* key, size_t keySize,
               const uint8_t* iv, size_t ivSize, const void* in, size_t size, void* out) {
  if (provider == nullptr || size > ULONG_MAX) return false;
  BCRYPT_KEY_HANDLE handle = nullptr;
  if (BCryptGenerateSymmetricKey(provider, &handle, nullptr, 0, const_cast<PUCHAR>(key),
                                 static_cast<ULONG>(keySize), 0) < 0) {
    return false;
  }
  std::vector<UCHAR> input(static_cast<const UCHAR*>(in), static_cast<const UCHAR*>(in) + size);
  std::vector<UCHAR> chain(iv != nullptr ? iv : key, iv != nullptr ? iv + ivSize : key);
  ULONG written = 0;
  PUCHAR chainData = chain.empty() ? nullptr : chain.data();
  const ULONG chainSize = static_cast<ULONG>(chain.size());
  const NTSTATUS status =
      encrypt ? BCryptEncrypt(handle, input.data(), static_cast<ULONG>(size), nullptr, chainData,
                              chainSize, static_cast<PUCHAR>(out), static_cast<ULONG>(size),
                              &written, 0)
              : BCryptDecrypt(handle, input.data(), static_cast<ULONG>(size), nullptr, chainData,
                              chainSize, static_cast<PUCHAR>(out), static_cast<ULONG>(size),
                              &written, 0);
  BCryptDestroyKey(handle);
  return status >= 0 && written == size;
}

}  // namespace

bool ComputeDigest(Digest digest, const void* data, size_t size, uint8_t* out) {
  Provider provider(DigestAlgorithm(digest));
  if (provider.Get() == nullptr || size > ULONG_MAX) return false;
  BCRYPT_HASH_HANDLE hash = nullptr;
  if (BCryptCreateHash(provider.Get(), &hash, nullptr, 0, nullptr, 0, 0) < 0) return false;
  const bool done =
      BCryptHashData(hash, static_cast<PUCHAR>(const_cast<void*>(data)), static_cast<ULONG>(size),
                     0) >= 0 &&
      BCryptFinishHash(hash, out, static_cast<ULONG>(DigestLength(digest)), 0) >= 0;
  BCryptDestroyHash(hash);
  return done;
}

bool PlatformRc4(const uint8_t* key, size_t keySize, const void* in, size_t size, void* out) {
  if (size > MAXDWORD) return false;
  HCRYPTPROV provider = 0;
  if (!CryptAcquireContextW(&provider, nullptr, MS_ENHANCED_PROV_W, PROV_RSA_FULL,
                            CRYPT_VERIFYCONTEXT)) {
    return false;
  }
  // A plain key: the blob's header, the key's length, the key.
  BYTE blob[sizeof(BLOBHEADER) + sizeof(DWORD) + 16];
  BLOBHEADER header = {PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, CALG_RC4};
  const DWORD length = static_cast<DWORD>(keySize);
  memcpy(blob, &header, sizeof(header));
  memcpy(blob + sizeof(header), &length, sizeof(length));
  memcpy(blob + sizeof(header) + sizeof(length), key, keySize);
  HCRYPTKEY handle = 0;
  bool done = false;
  if (CryptImportKey(provider, blob, static_cast<DWORD>(sizeof(header) + sizeof(length) + keySize),
                     0, CRYPT_NO_SALT, &handle)) {
    // No salt for a 40-bit key, which a provider may add even so (Wine's does).
    CRYPT_INTEGER_BLOB salt = {0, nullptr};
    CryptSetKeyParam(handle, KP_SALT_EX, reinterpret_cast<BYTE*>(&salt), 0);
    memmove(out, in, size);
    DWORD count = static_cast<DWORD>(size);
    done = CryptEncrypt(handle, 0, TRUE, 0, static_cast<BYTE*>(out), &count, count) &&
           count == size;
    CryptDestroyKey(handle);
  }
  CryptReleaseContext(provider, 0);
  return done;
}

bool PlatformAesCbc(bool encrypt, const uint8_t* key, size_t keySize, const uint8_t* iv,
                    const void* in, size_t size, void* out) {
  Provider provider(BCRYPT_AES_ALGORITHM);
  if (provider.Get() == nullptr) return false;
  wchar_t mode[] = BCRYPT_CHAIN_MODE_CBC;
  if (BCryptSetProperty(provider.Get(), BCRYPT_CHAINING_MODE, reinterpret_cast<PUCHAR>(mode),
                        sizeof(mode), 0) < 0) {
    return false;
  }
  return RunCipher(provider.Get(), encrypt, key, keySize, iv, 16, in, size, out);
}

}  // namespace quorbix
