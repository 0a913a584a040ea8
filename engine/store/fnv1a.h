// FNV-1a, the hash of the dictionary's word index: each byte
// is xored into the hash, which is then multiplied by the prime. In 32 and 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quorbix {

template <typename Hash>
class Fnv1a {
  static_assert(std::is_same<Hash, uint32_t>::value || std::is_same<Hash, uint64_t>::value,
                "FNV-1a is defined here for 32 and 64 bits");

 public:
  static constexpr Hash kOffset = sizeof(Hash) == 4 ? static_cast<Hash>(2166136261u)
                                                    : static_cast<Hash>(14695981039346656037ull);
  static constexpr Hash kPrime =
      sizeof(Hash) == 4 ? static_cast<Hash>(16777619u) : static_cast<Hash>(1099511628211ull);

  // hash with value mixed in as one more byte would be.
  static constexpr Hash Add(Hash hash, Hash value) { return (hash ^ value) * kPrime; }

  // The hash of the bytes of text before its zero byte, or of its first limit bytes when it
  // is longer, each byte b taken as fold(b). *hashed receives how many bytes were hashed.
  template <typename Fold>
  static Hash Of(const char* text, size_t limit, Fold fold, size_t* hashed) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    Hash hash = kOffset;
    size_t i = 0;
    for (; i < limit && p[i] != 0; ++i) hash = Add(hash, static_cast<Hash>(fold(p[i])));
    *hashed = i;
    return hash;
  }
};

}  // namespace quorbix
