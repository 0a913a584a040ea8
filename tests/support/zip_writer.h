// Writes zip packages for the tests of the office readers (with minizip, as the readers
// read them), so that every fixture is made from texts in the test itself.
#pragma once

#include <string>
#include <vector>

namespace quorbix {
namespace testing {

struct ZipPart {
  std::string name;
  std::string content;
  bool stored = false;  // kept as it is rather than deflated
};

// Writes the parts, in order, as the zip package path; false when that failed.
bool WriteZip(const std::string& path, const std::vector<ZipPart>& parts);

// The relationships part that lists (id, type's last segment, target) as Transitional
// Office Open XML names them.
std::string Relationships(const std::vector<std::vector<std::string>>& rows);

}  // namespace testing
}  // namespace quorbix
