// Result links turned back into stored paths, and which of them name a document to open.
#include <gtest/gtest.h>

#ifdef _WIN32

#include <windows.h>

#include "frontend/main/document_link.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

TEST(DocumentLinkTest, TheLinkGivesBackThePlainStoredPath) {
  const struct {
    const char* link;
    const char* path;
  } cases[] = {
      {"file://C:/docs/report.txt", "C:\\docs\\report.txt"},
      {"file://C:/a#b/100%25 #x.doc", "C:\\a#b\\100%25 #x.doc"},  // nothing decoded
      {"file:////server/share/a.txt", "\\\\server\\share\\a.txt"},
      {"file://C:/{braces}.rtf", "C:\\{braces}.rtf"},
      {"file://", ""},
      {"http://C:/a.txt", ""},
      {"FILE://C:/a.txt", ""},
      {"C:/a.txt", ""},
      {"file://C:\\a.txt", ""},  // the page writes no backslash
      {"file://C:/a?.txt", ""},
      {"file://C:/a\">.txt", ""},
      {"file://C:/a\r.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(StoredPathOfLink(c.link), c.path);
  }
}

TEST(DocumentLinkTest, OnlyIndexedTypesByTheLastExtension) {
  const struct {
    const char* path;
    bool indexed;
  } cases[] = {
      {"C:\\a.txt", true},         {"C:\\a.TXT", true},      {"C:\\a.exe#.txt", true},
      {"C:\\a.docx", true},        {"C:\\a.html", true},     {"C:\\a.txt.exe", false},
      {"C:\\a.exe", false},        {"C:\\a", false},         {"C:\\dir.txt\\a", false},
      {"C:\\a.tx", false},         {"C:\\a.txtx", false},    {"C:\\a.", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(HasIndexedType(c.path), c.indexed);
  }
}

TEST(DocumentLinkTest, TheTargetMustBeAnExistingFileOfAnIndexedType) {
  testing::ScopedTempDir folder;
  ASSERT_TRUE(testing::WriteFileBytes(folder.File("invoice.exe"), "MZ"));
  ASSERT_TRUE(testing::WriteFileBytes(folder.File("invoice.exe#.txt"), "text"));
  ASSERT_TRUE(CreateDirectoryA(folder.File("folder.txt").c_str(), nullptr));
  const struct {
    std::string path;
    LinkTarget target;
  } cases[] = {
      {folder.File("invoice.exe#.txt"), LinkTarget::kDocument},
      {folder.File("invoice.exe"), LinkTarget::kNotIndexable},
      {folder.File("folder.txt"), LinkTarget::kFolder},
      {folder.File("missing.txt"), LinkTarget::kMissing},
      {"", LinkTarget::kNotALink},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CheckLinkTarget(c.path), c.target);
    const std::string refusal = LinkRefusal(c.target, c.path);
    EXPECT_EQ(refusal.empty(), c.target == LinkTarget::kDocument) << refusal;
    if (!c.path.empty() && !refusal.empty()) {
      EXPECT_NE(refusal.find(c.path), std::string::npos) << refusal;
    }
  }
}

}  // namespace
}  // namespace quorbix

#endif  // _WIN32
