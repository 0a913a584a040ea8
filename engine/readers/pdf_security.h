// The standard security handler of PDF, revisions 2 to 6, opened with the empty user
// password: the file key (RC4 and MD5 for revisions 2 to 4, AES-256 and the SHA-2 based
// hashes for 5 and 6) and each object's decryption (RC4, AES-128 or AES-256 in CBC mode).
// The ciphers themselves are the platform's.
#pragma once

#include <cstdint>
#include <string>

#include "engine/readers/pdf_object.h"

namespace quorbix {

enum class PdfSecurityResult {
  kOpened,         // the empty user password opens the file
  kNeedsPassword,  // it does not, or the handler or its cipher is not one this reads
};

class PdfSecurity {
 public:
  enum class Method : uint8_t { kNone, kRc4, kAes128, kAes256 };

  // Reads the encryption dictionary (its values resolved) with the first string of the
  // trailer's /ID and checks the empty user password against it.
  PdfSecurityResult Open(const PdfObject& dictionary, const std::string& fileId);
  // Decrypts a string or a stream's data of the object number and generation in place;
  // data that cannot be decrypted (a cut AES block, bad padding) becomes empty.
  void Decrypt(bool stream, uint32_t number, uint32_t generation, std::string* data) const;
  // The file key (for tests).
  const std::string& Key() const { return key_; }

 private:
  bool KeyFromMd5(const PdfObject& dictionary, const std::string& fileId);
  bool KeyFromSha(const PdfObject& dictionary);
  Method MethodOf(const PdfObject& dictionary, const char* filterKey) const;

  std::string key_;
  int revision_ = 0;
  Method stringMethod_ = Method::kNone;
  Method streamMethod_ = Method::kNone;
};

// The R6 hash of a password with salt and extra (the user key for the owner password,
// empty for the user): SHA-256 rounds mixed with AES-128 encryption. 32 bytes, or empty
// when the platform refused a step. Revision 5 uses the plain SHA-256 instead.
std::string PdfPasswordHash(int revision, const std::string& password, const std::string& salt,
                            const std::string& extra);

// The 32 bytes that pad a password in revisions 2 to 4.
extern const unsigned char kPdfPasswordPadding[32];

}  // namespace quorbix
