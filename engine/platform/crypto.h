// The cryptographic primitives that opening an encrypted document needs, from the
// platform's own cryptography (CNG on Windows, libcrypto natively): digests, RC4 and AES
// in CBC mode. Each call stands alone; false when the platform refused it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

enum class Digest { kMd5, kSha256, kSha384, kSha512 };

// The digest's length in bytes.
size_t DigestLength(Digest digest);
// Writes the digest of size bytes at data to out (DigestLength bytes).
bool ComputeDigest(Digest digest, const void* data, size_t size, uint8_t* out);
// Encrypts or decrypts (the same) size bytes at in with RC4 under a key of 5 to 16 bytes
// (40 to 128 bits, what the providers of every platform take) into out, which may be in.
bool Rc4(const uint8_t* key, size_t keySize, const void* in, size_t size, void* out);
// Encrypts or decrypts size bytes (a multiple of 16) at in with AES in CBC mode under a
// key of 16 or 32 bytes and the 16-byte iv, without padding, into out (size bytes).
bool AesCbc(bool encrypt, const uint8_t* key, size_t keySize, const uint8_t* iv, const void* in,
            size_t size, void* out);

}  // namespace quorbix
