#include "engine/readers/pdf_security.h"

#include <cstring>

#include "engine/platform/crypto.h"

namespace quorbix {

const unsigned char kPdfPasswordPadding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

namespace {

std::string DigestOf(Digest digest, const std::string& data) {
  std::string out(DigestLength(digest), '\0');
  if (!ComputeDigest(digest, data.data(), data.size(), reinterpret_cast<uint8_t*>(&out[0]))) {
    return std::string();
  }
  return out;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string StringValue(const PdfObject& dictionary, const char* key) {
  const PdfObject* value = dictionary.Get(key);
  return value != nullptr && value->IsString() ? value->bytes : std::string();
}

int64_t IntegerValue(const PdfObject& dictionary, const char* key, int64_t fallback) {
  const PdfObject* value = dictionary.Get(key);
  return value != nullptr ? value->Integer(fallback) : fallback;
}

}  // namespace

std::string PdfPasswordHash(int revision, const std::string& password, const std::string& salt,
                            const std::string& extra) {
  std::string k = DigestOf(Digest::kSha256, password + salt + extra);
  if (revision < 6 || k.empty()) return k;
  std::string e;
  for (int round = 0;; ++round) {
    std::string k1;
    const std::string unit = password + k + extra;
    k1.reserve(unit.size() * 64);
    for (int i = 0; i < 64; ++i) k1 += unit;
    e.assign(k1.size(), '\0');
    if (!AesCbc(true, Bytes(k), 16, Bytes(k) + 16, k1.data(), k1.size(),
                reinterpret_cast<uint8_t*>(&e[0]))) {
      return std::string();
    }
    // The first 16 bytes as a number modulo 3 pick the next digest; since 256 is 1
    // modulo 3, that is the sum of the bytes modulo 3.
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) sum += static_cast<unsigned char>(e[i]);
    const Digest next = sum % 3 == 0 ? Digest::kSha256 : sum % 3 == 1 ? Digest::kSha384
                                                                      : Digest::kSha512;
    k = DigestOf(next, e);
    if (k.empty()) return k;
    if (round >= 63 && static_cast<unsigned char>(e.back()) <= round - 31) break;
  }
  return k.substr(0, 32);
}

PdfSecurity::Method PdfSecurity::MethodOf(const PdfObject& dictionary,
                                          const char* filterKey) const {
  const int64_t version = IntegerValue(dictionary, "V", 0);
  if (version < 4) return Method::kRc4;
  const PdfObject* name = dictionary.Get(filterKey);
  if (name == nullptr || name->IsName("Identity")) {
    return name == nullptr ? Method::kNone : Method::kNone;
  }
  const PdfObject* filters = dictionary.Get("CF");
  const PdfObject* filter =
      filters != nullptr && name->IsAnyName() ? filters->Get(name->bytes.c_str()) : nullptr;
  const PdfObject* method = filter != nullptr ? filter->Get("CFM") : nullptr;
  if (method == nullptr || method->IsName("None")) return Method::kNone;
  if (method->IsName("V2")) return Method::kRc4;
  if (method->IsName("AESV2")) return Method::kAes128;
  if (method->IsName("AESV3")) return Method::kAes256;
  return Method::kNone;
}

bool PdfSecurity::KeyFromMd5(const PdfObject& dictionary, const std::string& fileId) {
  const std::string owner = StringValue(dictionary, "O");
  const std::string user = StringValue(dictionary, "U");
  if (owner.size() < 32 || user.size() < 32) return false;
  const int64_t permissions = IntegerValue(dictionary, "P", 0);
  int64_t length = revision_ == 2 ? 5 : IntegerValue(dictionary, "Length", 40) / 8;
  if (length < 5 || length > 16) length = revision_ == 2 ? 5 : 16;
  std::string input(reinterpret_cast<const char*>(kPdfPasswordPadding), 32);
  input.append(owner, 0, 32);
  for (int i = 0; i < 4; ++i) input.push_back(static_cast<char>((permissions >> (8 * i)) & 0xFF));
  input += fileId;
  const PdfObject* metadata = dictionary.Get("EncryptMetadata");
  if (revision_ >= 4 && metadata != nullptr && metadata->number == 0 &&
      metadata->kind == PdfObject::Kind::kBool) {
    input.append(4, '\xFF');
  }
  std::string key = DigestOf(Digest::kMd5, input);
  if (key.empty()) return false;
  if (revision_ >= 3) {
    for (int i = 0; i < 50; ++i) {
      key = DigestOf(Digest::kMd5, key.substr(0, static_cast<size_t>(length)));
      if (key.empty()) return false;
    }
  }
  key.resize(static_cast<size_t>(length));
  // The key opens the file when it turns the padding (R2) or its digest with the file's
  // identifier (R3 and R4) into the user entry.
  std::string check;
  if (revision_ == 2) {
    check.assign(32, '\0');
    if (!Rc4(Bytes(key), key.size(), kPdfPasswordPadding, 32, &check[0])) return false;
    if (check != user.substr(0, 32)) return false;
  } else {
    check = DigestOf(Digest::kMd5,
                     std::string(reinterpret_cast<const char*>(kPdfPasswordPadding), 32) + fileId);
    if (check.empty()) return false;
    for (int i = 0; i < 20; ++i) {
      std::string roundKey = key;
      for (char& c : roundKey) c = static_cast<char>(c ^ i);
      if (!Rc4(Bytes(roundKey), roundKey.size(), check.data(), check.size(), &check[0])) {
        return false;
      }
    }
    if (check != user.substr(0, 16)) return false;
  }
  key_ = key;
  return true;
}

bool PdfSecurity::KeyFromSha(const PdfObject& dictionary) {
  const std::string user = StringValue(dictionary, "U");
  const std::string userKey = StringValue(dictionary, "UE");
  if (user.size() < 48 || userKey.size() < 32) return false;
  const std::string check = PdfPasswordHash(revision_, "", user.substr(32, 8), "");
  if (check.empty() || check != user.substr(0, 32)) return false;
  const std::string intermediate = PdfPasswordHash(revision_, "", user.substr(40, 8), "");
  if (intermediate.empty()) return false;
  const uint8_t zero[16] = {};
  key_.assign(32, '\0');
  return AesCbc(false, Bytes(intermediate), 32, zero, userKey.data(), 32,
                reinterpret_cast<uint8_t*>(&key_[0]));
}

PdfSecurityResult PdfSecurity::Open(const PdfObject& dictionary, const std::string& fileId) {
  const PdfObject* filter = dictionary.Get("Filter");
  if (filter == nullptr || !filter->IsName("Standard")) return PdfSecurityResult::kNeedsPassword;
  revision_ = static_cast<int>(IntegerValue(dictionary, "R", 0));
  if (revision_ < 2 || revision_ > 6) return PdfSecurityResult::kNeedsPassword;
  const bool opened = revision_ <= 4 ? KeyFromMd5(dictionary, fileId) : KeyFromSha(dictionary);
  if (!opened) return PdfSecurityResult::kNeedsPassword;
  stringMethod_ = MethodOf(dictionary, "StrF");
  streamMethod_ = MethodOf(dictionary, "StmF");
  return PdfSecurityResult::kOpened;
}

void PdfSecurity::Decrypt(bool stream, uint32_t number, uint32_t generation,
                          std::string* data) const {
  const Method method = stream ? streamMethod_ : stringMethod_;
  if (method == Method::kNone || data->empty()) return;
  std::string key = key_;
  if (method != Method::kAes256) {
    // Revisions 2 to 4 key each object with its number and generation.
    std::string input = key_;
    for (int i = 0; i < 3; ++i) input.push_back(static_cast<char>((number >> (8 * i)) & 0xFF));
    for (int i = 0; i < 2; ++i) input.push_back(static_cast<char>((generation >> (8 * i)) & 0xFF));
    if (method == Method::kAes128) input += "sAlT";
    key = DigestOf(Digest::kMd5, input);
    const size_t length = key_.size() + 5 < 16 ? key_.size() + 5 : 16;
    if (key.empty()) {
      data->clear();
      return;
    }
    key.resize(length);
  }
  if (method == Method::kRc4) {
    if (!Rc4(Bytes(key), key.size(), data->data(), data->size(), &(*data)[0])) data->clear();
    return;
  }
  // AES: the first block is the initialisation vector, the last ends in its padding.
  if (data->size() < 32 || data->size() % 16 != 0) {
    data->clear();
    return;
  }
  std::string plain(data->size() - 16, '\0');
  if (!AesCbc(false, Bytes(key), key.size(), Bytes(*data), data->data() + 16, plain.size(),
              reinterpret_cast<uint8_t*>(&plain[0]))) {
    data->clear();
    return;
  }
  const unsigned char padding = static_cast<unsigned char>(plain.back());
  if (padding >= 1 && padding <= 16) plain.resize(plain.size() - padding);
  data->swap(plain);
}

}  // namespace quorbix
