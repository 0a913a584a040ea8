// The ciphers as each platform provides them, behind the checks that crypto.cpp makes
// once for both: the key's size is one the cipher takes, AES's input is whole blocks, and
// there is at least one byte to process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorbix {

// RC4 over size (> 0) bytes at in into out, which may be in; the key is 5 to 16 bytes.
bool PlatformRc4(const uint8_t* key, size_t keySize, const void* in, size_t size, void* out);
// AES in CBC mode, without padding, over size (> 0, a multiple of 16) bytes at in into out;
// the key is 16 or 32 bytes, the iv 16.
bool PlatformAesCbc(bool encrypt, const uint8_t* key, size_t keySize, const uint8_t* iv,
                    const void* in, size_t size, void* out);

}  // namespace quorbix
