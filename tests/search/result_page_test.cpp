#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "tests/search/rich_edit_links.h"
#include "tests/search/search_fixture.h"

namespace quorbix {
namespace {

using testing::Hits;

class ResultPageTest : public testing::SearchFixture {
 protected:
  FileEntry* AddListed(const std::string& path, uint32_t wordCount, const Hits& hits,
                       const char* excerpt = "") {
    env_.Add(path);
    return AddDocumentAt(path, wordCount, hits, excerpt);
  }

  void Search(const char* query) {
    ASSERT_EQ(engine_.InitSearch(query), S_OK);
    ASSERT_EQ(engine_.ExecuteSearch(), S_OK);
  }

  std::string Rtf(int32_t first, int32_t count) {
    EXPECT_EQ(engine_.CreateRTF(OwnPath(pagePath_), first, count), S_OK);
    return testing::ReadFileBytes(pagePath_);
  }
  std::string Html(int32_t first, int32_t count) {
    EXPECT_EQ(engine_.CreateHTML(OwnPath(pagePath_), first, count), S_OK);
    return testing::ReadFileBytes(pagePath_);
  }

  // Every text between begin and end in page, in order.
  static std::vector<std::string> Between(const std::string& page, const std::string& begin,
                                          const std::string& end) {
    std::vector<std::string> found;
    for (size_t at = page.find(begin); at != std::string::npos; at = page.find(begin, at)) {
      at += begin.size();
      size_t stop = page.find(end, at);
      if (stop == std::string::npos) break;
      found.push_back(page.substr(at, stop - at));
    }
    return found;
  }

  std::string pagePath_ = docs_.File("page");
};

// The fixed texts of the pages, as the front end and browsers expect them.
const char kRtfHeadStart[] =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;\\red0\\green128\\blue0;\\red128\\green0\\blue0;\\red160\\green160\\blue160;}"
    "\\viewkind4\\uc1\\pard\\cf0\\lang1044\\f0\\fs36 \r\nYou searched for: \\b ";
const char kHtmlHeadStart[] =
    "<html><HEAD><TITLE>Quorbix - s&oslash;keresultater</TITLE></HEAD>"
    "<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\" LINK=\"#000099\" VLINK=\"#660066\">"
    "<table width=\"95%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\"><tr> <td> "
    "<p><font face=\"Verdana\" size=\"3\">You searched for :<b> ";

TEST_F(ResultPageTest, SmallPageByteForByte) {
  AddListed("C:\\Docs\\b.txt", 5, {{"beta", 1}}, "beta ");
  AddListed("C:\\Docs\\a.txt", 12, {{"alpha", 2}, {"beta", 1}}, "alpha beta gamma ");
  Search("ALPHA beta");

  EXPECT_EQ(Rtf(0, 20), std::string(kRtfHeadStart) +
                            "alpha beta \\par\\fs20\\b0 Documents found : \\b 2"
                            "\\par\\b0 Documents shown : \\b 1 - 2\\b0\\par "
                            "\\par<file://C:/Docs/a.txt>\\par alpha beta gamma ....\\par "
                            "\\fs16\\cf3 Words in document: 12\\par Search statistics: "
                            "\\cf1  alpha\\cf3 (2)\\cf0 \\cf1  beta\\cf3 (1)\\cf0 \\fs20\\par "
                            "\\par<file://C:/Docs/b.txt>\\par beta ....\\par "
                            "\\fs16\\cf3 Words in document: 5\\par Search statistics: "
                            "\\cf2  alpha\\cf3 (0)\\cf0 \\cf1  beta\\cf3 (1)\\cf0 \\fs20\\par "
                            "\\par }");

  EXPECT_EQ(Html(1, 20),
            std::string(kHtmlHeadStart) +
                "alpha beta </b></font></p>"
                "<p><font face=\"Verdana\" size=\"1\">Documents found :<b> 2</b><br>"
                "Documents shown :<b> 2 - 2</b></font></p>"
                "<p><font face=\"Verdana\" size=\"3\"><b><br></b></font></p></td></tr>"
                "<tr><td><p><b><font face=\"Verdana\" size=\"1\">"
                "<a href=\"C:\\Docs\\b.txt\" target=_blank>C:\\Docs\\b.txt</a></font></b> "
                "<font face=\"Verdana\" size=\"1\"><br>beta ....</font><br>"
                "<font color=\"#555555\" face=\"Verdana\" size=\"1\">Words in document: 5"
                "<br>Search statistics:<font color=\"#660000\">alpha</font>(0) "
                "<font color=\"#006600\">beta</font>(1) <br></font></p></td></tr>"
                "</table></body></html>");
}

TEST_F(ResultPageTest, NoResultsGiveTheHeaderOnly) {
  const std::string emptyRtf = std::string(kRtfHeadStart) +
                               "\\par\\fs20\\b0 Documents found : \\b 0"
                               "\\par\\b0 Documents shown : \\b 1 - 0\\b0\\par \\par }";
  const std::string emptyHtml =
      std::string(kHtmlHeadStart) +
      "</b></font></p><p><font face=\"Verdana\" size=\"1\">Documents found :<b> 0</b><br>"
      "Documents shown :<b> 1 - 0</b></font></p>"
      "<p><font face=\"Verdana\" size=\"3\"><b><br></b></font></p></td></tr>"
      "</table></body></html>";

  // Before any search, and before the engine is initialised.
  EXPECT_EQ(Rtf(0, 20), emptyRtf);
  IndexEngine fresh(Env::Default(), nullptr);
  ASSERT_EQ(fresh.CreateHTML(OwnPath(pagePath_), 0, 20), S_OK);
  EXPECT_EQ(testing::ReadFileBytes(pagePath_), emptyHtml);

  // After a search that failed on an unknown word; the longer page before is replaced.
  AddListed("C:\\Docs\\a.txt", 12, {{"alpha", 2}}, "alpha ");
  Search("alpha");
  ASSERT_NE(Rtf(0, 20).find("a.txt"), std::string::npos);
  ASSERT_EQ(engine_.InitSearch("alpha gamma"), E_ENGINE_WORD_NOT_FOUND);
  EXPECT_EQ(Rtf(0, 20), emptyRtf);
  EXPECT_EQ(Html(0, 20), emptyHtml);
}

TEST_F(ResultPageTest, PageArithmetic) {
  // 45 documents whose rank is their number: the density falls with the word count.
  for (int i = 0; i < 45; ++i) {
    char path[32];
    snprintf(path, sizeof(path), "C:\\R\\d%02d.txt", i);
    AddListed(path, static_cast<uint32_t>(i + 1), {{"alpha", 1}});
  }
  Search("alpha");
  ASSERT_EQ(engine_.Results().size(), 45u);
  struct Case {
    int32_t first;
    int32_t count;
    int firstBlock;  // rank of the first block, counted from 0
    int blocks;
    const char* shown;
  } cases[] = {
      {0, 20, 0, 20, "1 - 20"},    {40, 20, 40, 5, "41 - 45"},
      {20, 20, 20, 20, "21 - 40"}, {44, 1, 44, 1, "45 - 45"},
      {0, 45, 0, 45, "1 - 45"},    {45, 20, 0, 0, "46 - 45"},
      {100, 20, 0, 0, "101 - 45"}, {INT_MAX, INT_MAX, 0, 0, "2147483648 - 45"},
      {-1, 20, 0, 0, "0 - 0"},     {0, 0, 0, 0, "0 - 0"},
      {3, -2, 0, 0, "0 - 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "/" + std::to_string(c.count));
    std::vector<std::string> expected;
    for (int rank = c.firstBlock; rank < c.firstBlock + c.blocks; ++rank) {
      char path[32];
      snprintf(path, sizeof(path), "C:/R/d%02d.txt", rank);
      expected.push_back(path);
    }
    std::string rtf = Rtf(c.first, c.count);
    EXPECT_EQ(Between(rtf, "\\par<file://", ">\\par "), expected);
    EXPECT_EQ(Between(rtf, "Documents shown : \\b ", "\\b0"), std::vector<std::string>{c.shown});
    std::string html = Html(c.first, c.count);
    for (std::string& path : expected) {
      for (char& ch : path) ch = ch == '/' ? '\\' : ch;
    }
    EXPECT_EQ(Between(html, "<a href=\"", "\" target=_blank>"), expected);
    EXPECT_EQ(Between(html, "Documents shown :<b> ", "</b>"), std::vector<std::string>{c.shown});
  }
}

TEST_F(ResultPageTest, EveryQueryWordInQueryOrderWithItsColour) {
  AddListed("C:\\Docs\\a.txt", 30, {{"alpha", 4}, {"gamma", 1}});
  // beta is in the dictionary but not in this document.
  Word("beta");
  Search("gamma beta alpha");
  std::string rtf = Rtf(0, 20);
  EXPECT_NE(rtf.find("You searched for: \\b gamma beta alpha \\par"), std::string::npos);
  EXPECT_NE(rtf.find("Search statistics: \\cf1  gamma\\cf3 (1)\\cf0 \\cf2  beta\\cf3 (0)\\cf0 "
                     "\\cf1  alpha\\cf3 (4)\\cf0 \\fs20"),
            std::string::npos);
  std::string html = Html(0, 20);
  EXPECT_NE(html.find("You searched for :<b> gamma beta alpha </b>"), std::string::npos);
  EXPECT_NE(html.find("Search statistics:<font color=\"#006600\">gamma</font>(1) "
                      "<font color=\"#660000\">beta</font>(0) "
                      "<font color=\"#006600\">alpha</font>(4) <br>"),
            std::string::npos);
}

TEST_F(ResultPageTest, DamagedEntriesStillGiveAPage) {
  FileEntry* entry = AddListed("C:\\Docs\\a.txt", 30, {{"alpha", 4}, {"gamma", 1}});
  Search("gamma alpha");
  // A word whose text is lost is shown as nothing; an excerpt without its zero byte is
  // cut at its field's length.
  engine_.QueryWord(0)->textRef = kNoText;
  memset(entry->excerpt, 'x', sizeof(entry->excerpt));
  std::string rtf = Rtf(0, 20);
  EXPECT_NE(rtf.find("You searched for: \\b  alpha \\par"), std::string::npos);
  EXPECT_NE(rtf.find("\\par " + std::string(kExcerptChars, 'x') + "....\\par "), std::string::npos);
  EXPECT_NE(rtf.find("Search statistics: \\cf1  \\cf3 (1)\\cf0 \\cf1  alpha\\cf3 (4)"),
            std::string::npos);
  std::string html = Html(0, 20);
  EXPECT_NE(html.find("<br>" + std::string(kExcerptChars, 'x') + "....</font>"), std::string::npos);
  EXPECT_NE(html.find("Search statistics:<font color=\"#006600\"></font>(1) "), std::string::npos);
}

// Paths as the file system may hand them over, and how each page must show them.
struct PathForm {
  const char* path;
  const char* rtfLink;   // between "<file://" and ">"
  const char* htmlLink;  // the href value and the link text, as written
  bool windowsName;      // a name that Windows can give a file
} const kPathForms[] = {
    {"C:\\My Documents\\{x}\\a b.txt", "C:/My Documents/\\{x\\}/a b.txt",
     "C:\\My Documents\\{x}\\a b.txt", true},
    {"C:\\Docs\\R&D\\Q1 {draft.txt", "C:/Docs/R&D/Q1 \\{draft.txt",
     "C:\\Docs\\R&amp;D\\Q1 {draft.txt", true},
    {"C:\\Docs\\}\\c.txt", "C:/Docs/\\}/c.txt", "C:\\Docs\\}\\c.txt", true},
    {"C:\\Docs\\\xE6rlig.txt", "C:/Docs/\xE6rlig.txt", "C:\\Docs\\\xE6rlig.txt", true},
    {"/srv/R&D <draft> \"1\".txt", "/srv/R&D <draft> \"1\".txt",
     "/srv/R&amp;D &lt;draft&gt; &quot;1&quot;.txt", false},
};

class PathPageTest : public ResultPageTest {
 protected:
  // One document per path, ranked in the order of kPathForms.
  void SearchPaths(bool windowsNamesOnly) {
    uint16_t hits = 10;
    for (const PathForm& form : kPathForms) {
      if (windowsNamesOnly && !form.windowsName) continue;
      AddListed(form.path, 20, {{"alpha", hits--}, {"beta", 1}}, "alpha beta ");
    }
    Search("alpha beta");
  }
};

TEST_F(PathPageTest, PathsCannotBreakThePage) {
  SearchPaths(false);
  std::vector<std::string> rtfLinks, htmlLinks;
  for (const PathForm& form : kPathForms) {
    rtfLinks.push_back(form.rtfLink);
    htmlLinks.push_back(form.htmlLink);
  }
  std::string rtf = Rtf(0, 20);
  EXPECT_EQ(Between(rtf, "\\par<file://", ">\\par "), rtfLinks);
  std::string html = Html(0, 20);
  EXPECT_EQ(Between(html, "<a href=\"", "\" target=_blank>"), htmlLinks);
  EXPECT_EQ(Between(html, "target=_blank>", "</a>"), htmlLinks);
  testing::LeavePagesForOutsideReaders(engine_, "special-paths");
}

#ifdef _WIN32
TEST_F(PathPageTest, RichEditDetectsEachLinkWhole) {
  SearchPaths(true);
  std::vector<std::string> expected;
  for (const PathForm& form : kPathForms) {
    if (!form.windowsName) continue;
    std::string link = std::string("file://") + form.path;
    for (char& c : link) c = c == '\\' ? '/' : c;
    expected.push_back(link);
  }
  Rtf(0, 20);
  std::vector<std::string> links;
  std::string error;
  ASSERT_TRUE(testing::ReadLinksWithRichEdit(pagePath_, &links, &error)) << error;
  EXPECT_EQ(links, expected);
}
#endif

TEST_F(ResultPageTest, FileThatCannotBeCreated) {
  AddListed("C:\\Docs\\a.txt", 12, {{"alpha", 2}});
  Search("alpha");
  std::string missing = docs_.File("no-such-folder") + kPathSeparator + "page";
  EXPECT_EQ(engine_.CreateRTF(OwnPath(missing), 0, 20), E_ENGINE_OUTPUT);
  EXPECT_EQ(engine_.CreateHTML(OwnPath(missing), 0, 20), E_ENGINE_OUTPUT);
  EXPECT_FALSE(testing::FileExists(missing));
  EXPECT_EQ(engine_.CreateRTF(OwnPath(), 0, 20), E_ENGINE_OUTPUT);
  EXPECT_EQ(engine_.CreateHTML(OwnPath(docs_.Path()), 0, 20), E_ENGINE_OUTPUT);
}

}  // namespace
}  // namespace quorbix
