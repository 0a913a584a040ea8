// Natively the primitives come from OpenSSL's libcrypto. RC4 is taken from its low-level
// interface: OpenSSL 3 keeps the cipher's EVP form in the legacy provider, which a
// system need not have.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "engine/platform/crypto.h"
#include "engine/platform/crypto_primitives.h"

#include <openssl/evp.h>
#include <openssl/rc4.h>

#include <climits>

namespace quorbix {

namespace {

const EVP_MD* DigestAlgorithm(Digest digest) {
  switch (digest) {
    case Digest::kMd5: return EVP_md5();
    case Digest::kSha256: return EVP_sha256();
    case Digest::kSha384: return EVP_sha384();
    case Digest::kSha512: return EVP_sha512();
  }
  return nullptr;
}

}  // namespace

bool ComputeDigest(Digest digest, const void* data, size_t size, uint8_t* out) {
  unsigned int length = 0;
  return EVP_Digest(data, size, out, &length, DigestAlgorithm(digest), nullptr) == 1 &&
         length == DigestLength(digest);
}

bool PlatformRc4(const uint8_t* key, size_t keySize, const void* in, size_t size, void* out) {
  RC4_KEY state;
  RC4_set_key(&state, static_cast<int>(keySize), key);
  RC4(&state, size, static_cast<const unsigned char*>(in), static_cast<unsigned char*>(out));
  return true;
}

bool PlatformAesCbc(bool encrypt, const uint8_t* key, size_t keySize, const uint8_t* iv,
                    const void* in, size_t size, void* out) {
  if (size > INT_MAX) return false;
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  if (context == nullptr) return false;
  const EVP_CIPHER* cipher = keySize == 16 ? EVP_aes_128_cbc() : EVP_aes_256_cbc();
  int written = 0;
  int last = 0;
  const bool done =
      EVP_CipherInit_ex(context, cipher, nullptr, key, iv, encrypt ? 1 : 0) == 1 &&
      EVP_CIPHER_CTX_set_padding(context, 0) == 1 &&
      EVP_CipherUpdate(context, static_cast<unsigned char*>(out), &written,
                       static_cast<const unsigned char*>(in), static_cast<int>(size)) == 1 &&
      EVP_CipherFinal_ex(context, static_cast<unsigned char*>(out) + written, &last) == 1 &&
      static_cast<size_t>(written + last) == size;
  EVP_CIPHER_CTX_free(context);
  return done;
}

}  // namespace quorbix
