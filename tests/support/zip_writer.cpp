#include "tests/support/zip_writer.h"

#include <minizip/zip.h>

namespace quorbix {
namespace testing {

bool WriteZip(const std::string& path, const std::vector<ZipPart>& parts) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const ZipPart& part : parts) {
    zip_fileinfo info = {};
    ok = ok &&
         zipOpenNewFileInZip64(zip, part.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                               part.stored ? 0 : Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
         zipWriteInFileInZip(zip, part.content.data(),
                             static_cast<unsigned>(part.content.size())) == ZIP_OK &&
         zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string Relationships(const std::vector<std::vector<std::string>>& rows) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const std::vector<std::string>& row : rows) {
    xml += "<Relationship Id=\"" + row[0] +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           row[1] + "\" Target=\"" + row[2] + "\"/>";
  }
  return xml + "</Relationships>";
}

}  // namespace testing
}  // namespace quorbix
