// A small PDF writer for the tests: objects written as given, streams plain or deflated,
// a cross-reference table or stream (with the objects in an object stream), incremental
// updates, and the standard security handler's encryption with the empty user password.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorbix {
namespace testing {

class PdfWriter {
 public:
  enum class CrossReference { kTable, kStream, kNone };

  PdfWriter();

  // Encrypts every stream added from now on with the standard security handler's
  // revision (2, 3 or 4 with RC4, 4 with AES when aes, 5 or 6 with AES-256). Call first.
  void Encrypt(int revision, bool aes);
  // Makes the user entry wrong, so that the empty password does not open the file.
  void RequirePassword() { requirePassword_ = true; }
  // Reserves an object number for Set.
  int Reserve();
  // Adds an object's text (the part between "obj" and "endobj"); its number.
  int Add(const std::string& body);
  void Set(int number, const std::string& body);
  // Adds a stream with extra dictionary entries; deflated (with /Filter) when flate.
  int AddStream(const std::string& data, bool flate = false, const std::string& extra = "");
  void SetStream(int number, const std::string& data, bool flate, const std::string& extra);
  // The file, with root as the catalog's number. With kStream, the objects that are no
  // streams go into one object stream.
  std::string Finish(int root, CrossReference kind = CrossReference::kTable);
  // Appends an update to a finished file: the objects set since Finish, a new table and
  // a trailer whose /Prev points at the last one.
  std::string Update(const std::string& file, int root);

  // Raw deflate of data with a zlib header, for tests of filters.
  static std::string Deflate(const std::string& data);

 private:
  struct Object {
    std::string body;
    bool stream = false;
    bool written = false;
  };
  std::string EncryptData(int number, const std::string& data) const;
  std::string EncryptDictionary();
  std::string Trailer(int root, int encrypt) const;

  std::vector<Object> objects_;  // numbered from 1
  int revision_ = 0;
  bool aes_ = false;
  bool requirePassword_ = false;
  std::string key_;
  std::string id_;
  std::string owner_;
  std::string user_;
  std::string ownerKey_;
  std::string userKey_;
  size_t lastCrossReference_ = 0;
};

// A one-font document: each page's content is given, drawn with font (the dictionary's
// text; a WinAnsi Helvetica when empty) named /F1.
std::string SimplePdf(const std::vector<std::string>& pages, const std::string& font = "",
                      PdfWriter::CrossReference kind = PdfWriter::CrossReference::kTable);

}  // namespace testing
}  // namespace quorbix
