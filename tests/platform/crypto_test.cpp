#include "engine/platform/crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace quorbix {
namespace {

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Known answers: RFC 1321 and FIPS 180-2 for the digests of "abc".
TEST(CryptoTest, Digests) {
  struct Case {
    Digest digest;
    const char* hex;
  } cases[] = {
      {Digest::kMd5, "900150983cd24fb0d6963f7d28e17f72"},
      {Digest::kSha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {Digest::kSha384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
       "34c825a7"},
      {Digest::kSha512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c2"
       "3a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const Case& c : cases) {
    std::string out(DigestLength(c.digest), '\0');
    ASSERT_TRUE(ComputeDigest(c.digest, "abc", 3, reinterpret_cast<uint8_t*>(&out[0]))) << c.hex;
    EXPECT_EQ(ToHex(out), c.hex);
  }
}

// RC4 with keys of 40 bits (RFC 6229), 48 bits and 128 bits (RFC 6229); shorter and
// longer keys are refused.
TEST(CryptoTest, Rc4) {
  struct Case {
    std::string key;
    std::string plain;
    const char* hex;
  } cases[] = {
      {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
      {FromHex("0102030405"), std::string(16, '\0'), "b2396305f03dc027ccc3524a0a1118a8"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), std::string(16, '\0'),
       "9ac7cc9a609d1ef7b2932899cde41b97"},
  };
  for (const Case& c : cases) {
    std::string out(c.plain.size(), '\0');
    ASSERT_TRUE(Rc4(Bytes(c.key), c.key.size(), c.plain.data(), c.plain.size(), &out[0]))
        << c.hex;
    EXPECT_EQ(ToHex(out), c.hex);
  }
  char out[4];
  EXPECT_FALSE(Rc4(reinterpret_cast<const uint8_t*>("Wiki"), 4, "ping", 4, out));
  EXPECT_FALSE(Rc4(reinterpret_cast<const uint8_t*>("0123456789abcdefg"), 17, "ping", 4, out));
}

// NIST SP 800-38A, F.2.1 and F.2.5: the first block of CBC with 128- and 256-bit keys.
TEST(CryptoTest, AesCbc) {
  const std::string iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  struct Case {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  for (const Case& c : cases) {
    const std::string key = FromHex(c.key);
    std::string out(16, '\0');
    ASSERT_TRUE(AesCbc(true, Bytes(key), key.size(), Bytes(iv), plain.data(), 16,
                       reinterpret_cast<uint8_t*>(&out[0])));
    EXPECT_EQ(ToHex(out), c.cipher);
    std::string back(16, '\0');
    ASSERT_TRUE(AesCbc(false, Bytes(key), key.size(), Bytes(iv), out.data(), 16,
                       reinterpret_cast<uint8_t*>(&back[0])));
    EXPECT_EQ(back, plain);
  }
  uint8_t out[16];
  EXPECT_FALSE(AesCbc(true, Bytes(plain), 15, Bytes(iv), plain.data(), 16, out));  // no such key
  EXPECT_FALSE(AesCbc(true, Bytes(plain), 16, Bytes(iv), plain.data(), 15, out));  // a cut block
}

}  // namespace
}  // namespace quorbix
