// Windows only: reads an RTF page the way the front end's result view does, in the
// platform's rich edit control with automatic link detection.
#pragma once

#ifdef _WIN32

#include <string>
#include <vector>

namespace quorbix {
namespace testing {

// Streams the RTF file into a RICHEDIT20A control with link detection on and fills *links
// with the text of every run of characters the control marks as a link, in order. False,
// with *error saying why, when the control cannot be had or the file cannot be read.
bool ReadLinksWithRichEdit(const std::string& rtfFile, std::vector<std::string>* links,
                           std::string* error);

}  // namespace testing
}  // namespace quorbix

#endif  // _WIN32
