#include "tests/support/pdf_writer.h"

#include <zlib.h>

#include <cstdio>

#include "engine/platform/crypto.h"
#include "engine/readers/pdf_security.h"

namespace quorbix {
namespace testing {

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + ">";
}

std::string Md5(const std::string& data) {
  std::string out(16, '\0');
  ComputeDigest(Digest::kMd5, data.data(), data.size(), reinterpret_cast<uint8_t*>(&out[0]));
  return out;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string Rc4Of(const std::string& key, const std::string& data) {
  std::string out(data.size(), '\0');
  Rc4(Bytes(key), key.size(), data.data(), data.size(), &out[0]);
  return out;
}

std::string AesOf(const std::string& key, const std::string& iv, const std::string& data) {
  std::string out(data.size(), '\0');
  AesCbc(true, Bytes(key), key.size(), Bytes(iv), data.data(), data.size(),
         reinterpret_cast<uint8_t*>(&out[0]));
  return out;
}

const int kPermissions = -44;

}  // namespace

PdfWriter::PdfWriter() : id_("0123456789abcdef") {}

std::string PdfWriter::Deflate(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&out[0]), &size, reinterpret_cast<const Bytef*>(data.data()),
            static_cast<uLong>(data.size()), 9);
  out.resize(size);
  return out;
}

void PdfWriter::Encrypt(int revision, bool aes) {
  revision_ = revision;
  aes_ = aes || revision >= 5;
  const std::string padding(reinterpret_cast<const char*>(kPdfPasswordPadding), 32);
  if (revision >= 5) {
    key_ = std::string(32, 'K');
    const std::string validationSalt = "vsaltvs1";
    const std::string keySalt = "ksaltks1";
    user_ = PdfPasswordHash(revision, "", validationSalt, "") + validationSalt + keySalt;
    const std::string intermediate = PdfPasswordHash(revision, "", keySalt, "");
    userKey_ = AesOf(intermediate, std::string(16, '\0'), key_);
    owner_ = std::string(48, 'O');
    ownerKey_ = std::string(32, 'o');
    return;
  }
  // The owner entry takes part in the key but is not checked for the user password.
  owner_ = std::string(32, '\x5A');
  const size_t length = revision == 2 ? 5 : 16;
  std::string input = padding + owner_;
  for (int i = 0; i < 4; ++i) input += static_cast<char>((kPermissions >> (8 * i)) & 0xFF);
  input += id_;
  std::string key = Md5(input);
  if (revision >= 3) {
    for (int i = 0; i < 50; ++i) key = Md5(key.substr(0, length));
  }
  key_ = key.substr(0, length);
  if (revision == 2) {
    user_ = Rc4Of(key_, padding);
  } else {
    std::string check = Md5(padding + id_);
    for (int i = 0; i < 20; ++i) {
      std::string roundKey = key_;
      for (char& c : roundKey) c = static_cast<char>(c ^ i);
      check = Rc4Of(roundKey, check);
    }
    user_ = check + std::string(16, '\0');
  }
}

std::string PdfWriter::EncryptData(int number, const std::string& data) const {
  if (revision_ == 0) return data;
  std::string key = key_;
  if (revision_ < 5) {
    std::string input = key_;
    for (int i = 0; i < 3; ++i) input += static_cast<char>((number >> (8 * i)) & 0xFF);
    input += std::string(2, '\0');
    if (aes_) input += "sAlT";
    key = Md5(input).substr(0, key_.size() + 5 < 16 ? key_.size() + 5 : 16);
  }
  if (!aes_) return Rc4Of(key, data);
  const std::string iv = "initialvector16b";
  std::string padded = data;
  const size_t pad = 16 - data.size() % 16;
  padded.append(pad, static_cast<char>(pad));
  return iv + AesOf(key, iv, padded);
}

std::string PdfWriter::EncryptDictionary() {
  std::string user = user_;
  if (requirePassword_) user[0] = static_cast<char>(user[0] ^ 1);
  char head[160];
  if (revision_ >= 5) {
    snprintf(head, sizeof(head), "<< /Filter /Standard /V 5 /R %d /Length 256 /P %d ", revision_,
             kPermissions);
    return std::string(head) + "/O " + Hex(owner_) + " /U " + Hex(user) + " /OE " +
           Hex(ownerKey_) + " /UE " + Hex(userKey_) + " /Perms " + Hex(std::string(16, 'p')) +
           " /CF << /StdCF << /CFM /AESV3 /Length 32 >> >> /StmF /StdCF /StrF /StdCF >>";
  }
  const int version = revision_ == 2 ? 1 : revision_ == 3 ? 2 : 4;
  snprintf(head, sizeof(head), "<< /Filter /Standard /V %d /R %d /Length %d /P %d ", version,
           revision_, static_cast<int>(key_.size() * 8), kPermissions);
  std::string dictionary = std::string(head) + "/O " + Hex(owner_) + " /U " + Hex(user);
  if (version == 4) {
    dictionary += std::string(" /CF << /StdCF << /CFM /") + (aes_ ? "AESV2" : "V2") +
                  " /Length 16 >> >> /StmF /StdCF /StrF /StdCF";
  }
  return dictionary + " >>";
}

int PdfWriter::Reserve() {
  objects_.push_back(Object());
  return static_cast<int>(objects_.size());
}

int PdfWriter::Add(const std::string& body) {
  const int number = Reserve();
  Set(number, body);
  return number;
}

void PdfWriter::Set(int number, const std::string& body) {
  if (number > static_cast<int>(objects_.size())) objects_.resize(number);
  objects_[number - 1] = {body, false, false};
}

int PdfWriter::AddStream(const std::string& data, bool flate, const std::string& extra) {
  const int number = Reserve();
  SetStream(number, data, flate, extra);
  return number;
}

void PdfWriter::SetStream(int number, const std::string& data, bool flate,
                          const std::string& extra) {
  const std::string encoded = EncryptData(number, flate ? Deflate(data) : data);
  const std::string body = "<< /Length " + std::to_string(encoded.size()) +
                           (flate ? " /Filter /FlateDecode" : "") + (extra.empty() ? "" : " ") +
                           extra + " >>\nstream\n" + encoded + "\nendstream";
  if (number > static_cast<int>(objects_.size())) objects_.resize(number);
  objects_[number - 1] = {body, true, false};
}

std::string PdfWriter::Trailer(int root, int encrypt) const {
  std::string trailer = "/Size " + std::to_string(objects_.size() + 1) + " /Root " +
                        std::to_string(root) + " 0 R /ID [" + Hex(id_) + " " + Hex(id_) + "]";
  if (encrypt > 0) trailer += " /Encrypt " + std::to_string(encrypt) + " 0 R";
  return trailer;
}

std::string PdfWriter::Finish(int root, CrossReference kind) {
  int encrypt = 0;
  if (revision_ != 0) encrypt = Add(EncryptDictionary());
  std::string file = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets(objects_.size() + 1, 0);
  std::vector<std::pair<int, int>> packed;  // object number, index in the object stream
  std::string packedHead;
  std::string packedBody;
  for (size_t i = 0; i < objects_.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    if (kind == CrossReference::kStream && !objects_[i].stream && number != encrypt) {
      packedHead += std::to_string(number) + " " + std::to_string(packedBody.size()) + " ";
      packedBody += objects_[i].body + "\n";
      packed.push_back({number, static_cast<int>(packed.size())});
    } else {
      offsets[number] = file.size();
      file += std::to_string(number) + " 0 obj\n" + objects_[i].body + "\nendobj\n";
    }
    objects_[i].written = true;
  }
  if (kind == CrossReference::kNone) return file;
  if (kind == CrossReference::kTable) {
    lastCrossReference_ = file.size();
    file += "xref\n0 " + std::to_string(objects_.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t n = 1; n < offsets.size(); ++n) {
      char line[32];
      snprintf(line, sizeof(line), "%010zu 00000 n \n", offsets[n]);
      file += line;
    }
    file += "trailer\n<< " + Trailer(root, encrypt) + " >>\nstartxref\n" +
            std::to_string(lastCrossReference_) + "\n%%EOF\n";
    return file;
  }
  // The object stream and the cross-reference stream come last, unencrypted by the key
  // only for the latter.
  const int objectStream = static_cast<int>(objects_.size()) + 1;
  const int xref = objectStream + 1;
  std::string data = packedHead + "\n";
  const size_t first = data.size();
  data += packedBody;
  const std::string encoded = EncryptData(objectStream, Deflate(data));
  offsets.push_back(file.size());
  file += std::to_string(objectStream) + " 0 obj\n<< /Type /ObjStm /N " +
          std::to_string(packed.size()) + " /First " + std::to_string(first) + " /Length " +
          std::to_string(encoded.size()) + " /Filter /FlateDecode >>\nstream\n" + encoded +
          "\nendstream\nendobj\n";
  offsets.push_back(file.size());
  std::string rows;
  auto row = [&rows](int type, uint32_t field2, int field3) {
    rows += static_cast<char>(type);
    for (int k = 3; k >= 0; --k) rows += static_cast<char>((field2 >> (8 * k)) & 0xFF);
    rows += static_cast<char>(field3);
  };
  row(0, 0, 255);
  size_t next = 0;
  for (int number = 1; number <= xref; ++number) {
    if (next < packed.size() && packed[next].first == number) {
      row(2, static_cast<uint32_t>(objectStream), packed[next++].second);
    } else {
      row(1, static_cast<uint32_t>(offsets[number]), 0);
    }
  }
  const std::string rowData = Deflate(rows);
  lastCrossReference_ = offsets[xref];
  std::string trailer = Trailer(root, encrypt);
  trailer.replace(0, trailer.find(" /Root"), "/Size " + std::to_string(xref + 1));
  file += std::to_string(xref) + " 0 obj\n<< /Type /XRef /W [1 4 1] " + trailer + " /Length " +
          std::to_string(rowData.size()) + " /Filter /FlateDecode >>\nstream\n" + rowData +
          "\nendstream\nendobj\nstartxref\n" + std::to_string(lastCrossReference_) +
          "\n%%EOF\n";
  return file;
}

std::string PdfWriter::Update(const std::string& original, int root) {
  std::string file = original;
  std::vector<std::pair<int, size_t>> offsets;
  for (size_t i = 0; i < objects_.size(); ++i) {
    if (objects_[i].written) continue;
    const int number = static_cast<int>(i + 1);
    offsets.push_back({number, file.size()});
    file += std::to_string(number) + " 0 obj\n" + objects_[i].body + "\nendobj\n";
    objects_[i].written = true;
  }
  const size_t table = file.size();
  file += "xref\n";
  for (const auto& item : offsets) {
    char line[48];
    snprintf(line, sizeof(line), "%d 1\n%010zu 00000 n \n", item.first, item.second);
    file += line;
  }
  file += "trailer\n<< " + Trailer(root, 0) + " /Prev " + std::to_string(lastCrossReference_) +
          " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
  lastCrossReference_ = table;
  return file;
}

std::string SimplePdf(const std::vector<std::string>& pages, const std::string& font,
                      PdfWriter::CrossReference kind) {
  PdfWriter writer;
  const int catalog = writer.Reserve();
  const int tree = writer.Reserve();
  const int fontObject =
      writer.Add(font.empty() ? "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                "/Encoding /WinAnsiEncoding >>"
                              : font);
  std::string kids;
  for (const std::string& content : pages) {
    const int stream = writer.AddStream(content, true);
    kids += std::to_string(writer.Add("<< /Type /Page /Parent " + std::to_string(tree) +
                                      " 0 R /Contents " + std::to_string(stream) + " 0 R >>")) +
            " 0 R ";
  }
  writer.Set(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " +
                       std::to_string(pages.size()) + " /Resources << /Font << /F1 " +
                       std::to_string(fontObject) + " 0 R >> >> >>");
  writer.Set(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  return writer.Finish(catalog, kind);
}

}  // namespace testing
}  // namespace quorbix
