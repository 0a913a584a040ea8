// The IEngine members as an early-bound client calls them, and late binding through the
// registered type library.
#include <gtest/gtest.h>

#include <string>

#include "tests/interface/engine_fixture.h"
#include "tests/support/zip_writer.h"

namespace quorbix {
namespace testing {
namespace {

using EngineObjectTest = EngineFixture;

TEST_F(EngineObjectTest, MembersThatNeedTheStoresFailBeforeInit) {
  LONG number = 5;
  EXPECT_EQ(engine_->get_NoOfIndexedFiles(&number), E_ENGINE_NOT_INITIALIZED);
  EXPECT_EQ(number, 0);
  number = 5;
  Bstr prefix(L"a");
  EXPECT_EQ(engine_->GenerateWordProposals(prefix.get(), &number), E_ENGINE_NOT_INITIALIZED);
  EXPECT_EQ(number, 0);
  Bstr word;
  EXPECT_EQ(engine_->GetWordProposal(0, word.out()), E_ENGINE_NOT_INITIALIZED);
  ASSERT_NE(word.get(), nullptr);
  EXPECT_EQ(word.str(), L"");
  VARIANT_BOOL found = VARIANT_TRUE;
  EXPECT_EQ(engine_->InitSearch(prefix.get(), &found), E_ENGINE_NOT_INITIALIZED);
  EXPECT_EQ(found, VARIANT_FALSE);
  number = 5;
  EXPECT_EQ(engine_->ExecuteSearch(&number), E_ENGINE_NOT_INITIALIZED);
  EXPECT_EQ(number, 0);

  // The path list, the wrong word and the result pages need no init.
  Bstr path(L"C:\\");
  EXPECT_EQ(engine_->AddIndexPath(path.get()), S_OK);
  EXPECT_EQ(engine_->ResetIndexPath(), S_OK);
  EXPECT_EQ(engine_->GetWrongSearchWord(word.out()), S_OK);
  EXPECT_EQ(word.str(), L"");
  const std::string page = documents_.File("page.rtf");
  Bstr pageName(Widen(page).c_str());
  EXPECT_EQ(engine_->CreateRTF(pageName.get(), 0, 20), S_OK);
  EXPECT_TRUE(FileExists(page));
}

TEST_F(EngineObjectTest, InitLoadsOnlyForTheAutomationTrueValue) {
  AddDocument("a.txt", "alpha beta\r\n");
  AddDocument("b.txt", "beta gamma\r\n");
  ASSERT_EQ(IndexDocuments(), S_OK);
  ASSERT_EQ(IndexedFiles(), 2);

  const struct {
    VARIANT_BOOL flag;
    LONG files;
  } cases[] = {{VARIANT_TRUE, 2},
               {1, 0},
               {VARIANT_TRUE, 2},
               {VARIANT_FALSE, 0},
               {static_cast<VARIANT_BOOL>(0x7FFF), 0},
               {static_cast<VARIANT_BOOL>(0xFFFE), 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    EXPECT_EQ(engine_->init(c.flag), S_OK);
    EXPECT_EQ(IndexedFiles(), c.files);
  }
}

TEST_F(EngineObjectTest, InitWithoutIndexFilesGivesAnEmptyIndexAndSFalse) {
  EXPECT_EQ(engine_->init(VARIANT_TRUE), S_FALSE);
  EXPECT_EQ(IndexedFiles(), 0);
}

TEST_F(EngineObjectTest, SearchResultsAndFailures) {
  AddDocument("a.txt", "apple banana\r\n");
  AddDocument("b.txt", "apple cherry\r\n");
  ASSERT_EQ(IndexDocuments(), S_OK);
  VARIANT_BOOL found = VARIANT_TRUE;
  LONG results = 7;
  Bstr wrong;

  EXPECT_EQ(engine_->InitSearch(nullptr, &found), E_ENGINE_NO_QUERY);
  EXPECT_EQ(found, VARIANT_FALSE);

  Bstr empty(L"");
  EXPECT_EQ(engine_->InitSearch(empty.get(), &found), S_OK);
  EXPECT_EQ(found, VARIANT_TRUE);
  EXPECT_EQ(engine_->ExecuteSearch(&results), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(results, 0);

  Bstr unknown(L"Zebra");
  EXPECT_EQ(engine_->InitSearch(unknown.get(), &found), E_ENGINE_WORD_NOT_FOUND);
  EXPECT_EQ(found, VARIANT_FALSE);
  EXPECT_EQ(engine_->GetWrongSearchWord(wrong.out()), S_OK);
  EXPECT_EQ(wrong.str(), L"Zebra");

  Bstr apple(L"apple");
  EXPECT_EQ(engine_->InitSearch(apple.get(), &found), S_OK);
  EXPECT_EQ(found, VARIANT_TRUE);
  EXPECT_EQ(engine_->GetWrongSearchWord(wrong.out()), S_OK);
  EXPECT_EQ(wrong.str(), L"");
  EXPECT_EQ(engine_->ExecuteSearch(&results), S_OK);
  EXPECT_EQ(results, 2);
}

TEST_F(EngineObjectTest, ProposalsOutsideTheListAreEmpty) {
  AddDocument("a.txt", "bandit banana apple band\r\n");
  ASSERT_EQ(IndexDocuments(), S_OK);
  LONG count = 0;
  Bstr prefix(L"BAN");
  ASSERT_EQ(engine_->GenerateWordProposals(prefix.get(), &count), S_OK);
  ASSERT_EQ(count, 3);
  Bstr word;
  const struct {
    LONG index;
    const wchar_t* word;
  } cases[] = {{0, L"banana"}, {1, L"band"}, {2, L"bandit"}, {-1, L""}, {3, L""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(engine_->GetWordProposal(c.index, word.out()), S_OK);
    ASSERT_NE(word.get(), nullptr);
    EXPECT_EQ(word.str(), c.word);
  }
  Bstr all(L"");
  ASSERT_EQ(engine_->GenerateWordProposals(all.get(), &count), S_OK);
  EXPECT_EQ(count, 4);
}

TEST_F(EngineObjectTest, StringsCrossInTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u);
  // A folder and words outside ASCII: M\xFCller (u with diaeresis), Stra\xDF" "e (sharp s).
  const std::wstring folder = Widen(documents_.Path()) + L"\\B\u00FCcher";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(Narrow(folder) + "\\a.txt",
                             "M\xFCller Stra\xDF"
                             "e\r\n"));
  Bstr path(folder.c_str());
  ASSERT_EQ(engine_->AddIndexPath(path.get()), S_OK);
  ASSERT_EQ(engine_->index(1), S_OK);
  ASSERT_EQ(IndexedFiles(), 1);

  VARIANT_BOOL found = VARIANT_FALSE;
  Bstr query(L"M\u00FCller Stra\u00DFe");
  EXPECT_EQ(engine_->InitSearch(query.get(), &found), S_OK);
  EXPECT_EQ(found, VARIANT_TRUE);
  Bstr missing(L"M\u00FClle");
  EXPECT_EQ(engine_->InitSearch(missing.get(), &found), E_ENGINE_WORD_NOT_FOUND);
  Bstr wrong;
  EXPECT_EQ(engine_->GetWrongSearchWord(wrong.out()), S_OK);
  EXPECT_EQ(wrong.str(), L"M\u00FClle");
  LONG count = 0;
  Bstr prefix(L"m\u00FC");
  ASSERT_EQ(engine_->GenerateWordProposals(prefix.get(), &count), S_OK);
  ASSERT_EQ(count, 1);
  Bstr word;
  EXPECT_EQ(engine_->GetWordProposal(0, word.out()), S_OK);
  EXPECT_EQ(word.str(), L"M\u00FCller");
}

// A word typed with characters beyond the code page becomes what the same word read
// from a UTF-8 or UTF-16 document becomes, so the search finds both documents.
TEST_F(EngineObjectTest, TypedWordsFindTheirUnicodeSpellingInDocuments) {
  AddDocument("utf8.txt", "\xC5\x81\xC3\xB3" "d\xC5\xBA f\xC3\xBCr \xE2\x80\x9Ckernel\xE2\x80\x9D\r\n");
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"\u201Ckernel\u201D f\u00FCr \u0141\u00F3d\u017A\u2026")) {
    utf16 += static_cast<char>(c & 0xFF);
    utf16 += static_cast<char>(c >> 8);
  }
  AddDocument("utf16.txt", utf16);
  ASSERT_EQ(IndexDocuments(), S_OK);
  ASSERT_EQ(IndexedFiles(), 2);
  for (const wchar_t* typed : {L"\u0141\u00F3d\u017A", L"f\u00FCr", L"kernel"}) {
    SCOPED_TRACE(Narrow(typed));
    VARIANT_BOOL found = VARIANT_FALSE;
    LONG results = 0;
    Bstr query(typed);
    EXPECT_EQ(engine_->InitSearch(query.get(), &found), S_OK);
    EXPECT_EQ(engine_->ExecuteSearch(&results), S_OK);
    EXPECT_EQ(results, 2);
  }
}

// Word documents that LibreOffice wrote, read by the engine itself on a machine without
// Word: the words of their text, footnotes, headers and text boxes are found.
TEST_F(EngineObjectTest, WordDocumentsAreReadWithoutWord) {
  CLSID word;
  if (SUCCEEDED(CLSIDFromProgID(L"Word.Application", &word))) GTEST_SKIP() << "a Word is here";
  for (const char* name : {"stories.doc", "stories.rtf"}) {
    const std::string bytes = ReadFileBytes(std::string(QUORBIX_READER_FIXTURES) + "/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    AddDocument(name, bytes);
  }
  AddDocument("notes.txt", "quokka in a text file, not taken for Word documents alone");
  ASSERT_EQ(IndexDocuments(2), S_OK);
  ASSERT_EQ(IndexedFiles(), 2);
  for (const wchar_t* typed : {L"Bodyword", L"quokka", L"zebra", L"walrus", L"\u0153uvre"}) {
    SCOPED_TRACE(Narrow(typed));
    VARIANT_BOOL found = VARIANT_FALSE;
    LONG results = 0;
    Bstr query(typed);
    EXPECT_EQ(engine_->InitSearch(query.get(), &found), S_OK);
    EXPECT_EQ(found, VARIANT_TRUE);
    EXPECT_EQ(engine_->ExecuteSearch(&results), S_OK);
    EXPECT_EQ(results, 2);
  }
}

// Office documents are read by the engine itself: no Word is asked for them.
TEST_F(EngineObjectTest, OfficeDocumentsAreFoundWithoutWord) {
  const std::string w = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";
  ASSERT_TRUE(WriteZip(
      documents_.File("letter.docx"),
      {{"_rels/.rels", Relationships({{"r", "officeDocument", "word/document.xml"}})},
       {"word/document.xml", "<w:document " + w + "><w:body><w:p><w:r><w:t>Quarter</w:t></w:r>"
                             "<w:r><w:t>ly</w:t></w:r><w:r><w:t xml:space=\"preserve\"> r\xC3\xA9"
                             "sum\xC3\xA9</w:t></w:r></w:p></w:body></w:document>"}}));
  const std::string office = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                             "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";
  const std::string content = "<office:document-content " + office +
                              "><office:body><office:text><text:p>quarterly</text:p>"
                              "</office:text></office:body></office:document-content>";
  ASSERT_TRUE(WriteZip(documents_.File("minutes.odt"),
                       {{"mimetype", "application/vnd.oasis.opendocument.text", true},
                        {"content.xml", content}}));
  AddDocument("notes.txt", "quarterly");
  ASSERT_EQ(IndexDocuments(2), S_OK);
  EXPECT_EQ(IndexedFiles(), 2);
  for (const auto& query :
       {std::make_pair(L"quarterly", 2), std::make_pair(L"r\u00E9sum\u00E9", 1)}) {
    SCOPED_TRACE(Narrow(query.first));
    VARIANT_BOOL found = VARIANT_FALSE;
    LONG results = 0;
    Bstr words(query.first);
    EXPECT_EQ(engine_->InitSearch(words.get(), &found), S_OK);
    EXPECT_EQ(found, VARIANT_TRUE);
    EXPECT_EQ(engine_->ExecuteSearch(&results), S_OK);
    EXPECT_EQ(results, query.second);
  }
}

TEST_F(EngineObjectTest, OutPointersMayBeNull) {
  ASSERT_EQ(engine_->init(VARIANT_FALSE), S_OK);
  Bstr word(L"word");
  EXPECT_EQ(engine_->InitSearch(word.get(), nullptr), E_ENGINE_WORD_NOT_FOUND);
  EXPECT_EQ(engine_->ExecuteSearch(nullptr), E_ENGINE_NOT_OPEN);
  EXPECT_EQ(engine_->GetWrongSearchWord(nullptr), S_OK);
  EXPECT_EQ(engine_->GenerateWordProposals(word.get(), nullptr), S_OK);
  EXPECT_EQ(engine_->GetWordProposal(0, nullptr), S_OK);
  EXPECT_EQ(engine_->get_NoOfIndexedFiles(nullptr), S_OK);
  EXPECT_EQ(engine_->GetLinkText(0, 0, 5, nullptr), S_OK);
}

// Calls member id through IDispatch::Invoke with args given in order (reversed for
// DISPPARAMS); *result gets the result, *scode the failure an exception reports.
HRESULT Call(IDispatch* dispatch, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
             SCODE* scode = nullptr) {
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params = {reversed.empty() ? nullptr : reversed.data(), nullptr,
                       static_cast<UINT>(reversed.size()), 0};
  EXCEPINFO exception = {};
  UINT badArgument = 0;
  VariantInit(result);
  const HRESULT hr = dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result,
                                      &exception, &badArgument);
  if (scode) *scode = exception.scode;
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  return hr;
}

VARIANT Text(BSTR text) {
  VARIANT v;
  v.vt = VT_BSTR;
  v.bstrVal = text;
  return v;
}

VARIANT Boolean(VARIANT_BOOL value) {
  VARIANT v;
  v.vt = VT_BOOL;
  v.boolVal = value;
  return v;
}

TEST_F(EngineObjectTest, LateBoundCallsUseTheRegisteredTypeLibrary) {
  Com<IDispatch> dispatch;
  ASSERT_EQ(engine_->QueryInterface(IID_IDispatch, dispatch.outVoid()), S_OK);
  UINT infoCount = 0;
  EXPECT_EQ(dispatch->GetTypeInfoCount(&infoCount), S_OK);
  EXPECT_EQ(infoCount, 1u);
  Com<ITypeInfo> info;
  ASSERT_EQ(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.out()), S_OK);
  Bstr name;
  info->GetDocumentation(MEMBERID_NIL, name.out(), nullptr, nullptr, nullptr);
  EXPECT_EQ(name.str(), L"IEngine");
  EXPECT_EQ(dispatch->GetTypeInfo(1, LOCALE_USER_DEFAULT, info.out()), DISP_E_BADINDEX);

  const struct {
    const wchar_t* name;
    DISPID id;
  } members[] = {{L"init", 1}, {L"InitSearch", 5}, {L"getlinktext", 12}, {L"NoOfIndexedFiles", 13}};
  for (const auto& m : members) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    EXPECT_EQ(id, m.id) << Narrow(m.name);
  }
  LPOLESTR unknownName[] = {const_cast<LPOLESTR>(L"Search")};
  DISPID id = 0;
  EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, unknownName, 1, LOCALE_USER_DEFAULT, &id),
            DISP_E_UNKNOWNNAME);

  VARIANT result;
  EXPECT_EQ(Call(dispatch.get(), 1, DISPATCH_METHOD, {Boolean(VARIANT_FALSE)}, &result), S_OK);
  EXPECT_EQ(Call(dispatch.get(), 13, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 0);

  Bstr word(L"nothing");
  SCODE scode = S_OK;
  EXPECT_EQ(Call(dispatch.get(), 5, DISPATCH_METHOD, {Text(word.get())}, &result, &scode),
            DISP_E_EXCEPTION);
  EXPECT_EQ(scode, E_ENGINE_WORD_NOT_FOUND);
  ASSERT_EQ(Call(dispatch.get(), 8, DISPATCH_METHOD, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(result.bstrVal), L"nothing");
  VariantClear(&result);

  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  EXPECT_EQ(dispatch->Invoke(13, IID_IDispatch, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                             &result, nullptr, nullptr),
            DISP_E_UNKNOWNINTERFACE);
}

// The second interface names the folder the engine uses, early and late bound: before any
// init the one init would tell, then the one the last init told, whatever the variable
// names meanwhile.
TEST_F(EngineObjectTest, TheSecondInterfaceNamesTheIndexFolder) {
  Com<IEngine2> engine2;
  ASSERT_EQ(engine_->QueryInterface(IID_IEngine2, engine2.outVoid()), S_OK);
  const std::wstring own = Widen(indexDirectory_.Path()) + L"\\";
  Bstr before;
  ASSERT_EQ(engine2->get_IndexFolder(before.out()), S_OK);
  EXPECT_EQ(before.str(), own);
  EXPECT_EQ(engine2->get_IndexFolder(nullptr), E_POINTER);
  ASSERT_TRUE(SUCCEEDED(engine_->init(VARIANT_FALSE)));

  ScopedTempDir other;
  ScopedVariable moved(IndexLocation::kVariable, other.Path().c_str());
  Bstr told;
  ASSERT_EQ(engine2->get_IndexFolder(told.out()), S_OK);
  EXPECT_EQ(told.str(), own);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"IndexFolder")};
  DISPID id = 0;
  ASSERT_EQ(engine2->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  EXPECT_EQ(id, 1);
  VARIANT result;
  ASSERT_EQ(Call(engine2.get(), id, DISPATCH_PROPERTYGET, {}, &result), S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(std::wstring(result.bstrVal), own);
  VariantClear(&result);

  ASSERT_TRUE(SUCCEEDED(engine_->init(VARIANT_FALSE)));
  Bstr after;
  ASSERT_EQ(engine2->get_IndexFolder(after.out()), S_OK);
  EXPECT_EQ(after.str(), Widen(other.Path()) + L"\\");
}

// An index folder whose name the ANSI code page cannot spell (below a profile named in
// Chinese) is used and named in full: by the second interface, and in the error information
// about a folder in the way there.
TEST_F(EngineObjectTest, AnIndexFolderOutsideTheCodePageIsUsedAndNamedInFull) {
  struct RestoredVariable {
    std::string value;
    ~RestoredVariable() { SetEnvironmentVariableA(IndexLocation::kVariable, value.c_str()); }
  } restored{indexDirectory_.Path()};
  AddDocument("a.txt", "alpha\r\n");
  const std::wstring folder =
      Widen(indexDirectory_.Path()) + L"\\\u7d22\u5f15 \u0141\u00f3d\u017a";
  ASSERT_TRUE(SetEnvironmentVariableW(L"QUORBIX_INDEX_DIR", folder.c_str()));
  ASSERT_TRUE(SUCCEEDED(engine_->init(VARIANT_FALSE)));
  Com<IEngine2> engine2;
  ASSERT_EQ(engine_->QueryInterface(IID_IEngine2, engine2.outVoid()), S_OK);
  Bstr told;
  ASSERT_EQ(engine2->get_IndexFolder(told.out()), S_OK);
  EXPECT_EQ(told.str(), folder + L"\\");

  const std::wstring inTheWay = folder + L"\\Quorbix_save.tmp";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  ASSERT_TRUE(CreateDirectoryW(inTheWay.c_str(), nullptr));
  EXPECT_EQ(IndexDocuments(), E_ENGINE_WRITE);
  Com<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.out()), S_OK);
  Bstr description;
  ASSERT_EQ(info->GetDescription(description.out()), S_OK);
  EXPECT_NE(description.str().find(L"A folder named " + inTheWay + L" is in the way"),
            std::wstring::npos);
  ASSERT_TRUE(RemoveDirectoryW(inTheWay.c_str()));
  EXPECT_EQ(IndexDocuments(), S_OK);
  EXPECT_EQ(IndexedFiles(), 1);
  EXPECT_NE(GetFileAttributesW((folder + L"\\FileMap.bin").c_str()), INVALID_FILE_ATTRIBUTES);
}

// A folder where the save must write fails index at once, and the error information names
// it, for an early-bound client (GetErrorInfo) and a late-bound one (the EXCEPINFO that
// DispInvoke fills from it); a call that succeeds leaves none behind.
TEST_F(EngineObjectTest, AFolderInTheWayIsNamedInTheErrorInformation) {
  AddDocument("a.txt", "alpha\r\n");
  const std::string folder = indexDirectory_.File("Quorbix_save.tmp");
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  // Loading cannot settle what stands at the marker's name either.
  EXPECT_EQ(engine_->init(VARIANT_TRUE), S_FALSE);
  EXPECT_EQ(IndexDocuments(), E_ENGINE_WRITE);

  Com<ISupportErrorInfo> support;
  ASSERT_EQ(engine_->QueryInterface(IID_ISupportErrorInfo, support.outVoid()), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IEngine), S_OK);
  Com<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.out()), S_OK);
  Bstr description;
  Bstr source;
  GUID guid = GUID_NULL;
  ASSERT_EQ(info->GetDescription(description.out()), S_OK);
  EXPECT_NE(description.str().find(L"A folder named " + Widen(folder) + L" is in the way"),
            std::wstring::npos)
      << Narrow(description.str());
  ASSERT_EQ(info->GetSource(source.out()), S_OK);
  EXPECT_EQ(source.str(), L"Quorbix.Engine");
  ASSERT_EQ(info->GetGUID(&guid), S_OK);
  EXPECT_TRUE(IsEqualGUID(guid, IID_IEngine));

  VARIANT arg;
  VariantInit(&arg);
  V_VT(&arg) = VT_I4;
  V_I4(&arg) = 1;
  DISPPARAMS params = {&arg, nullptr, 1, 0};
  EXCEPINFO exception = {};
  EXPECT_EQ(engine_->Invoke(2, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                            &exception, nullptr),
            DISP_E_EXCEPTION);
  EXPECT_EQ(exception.scode, E_ENGINE_WRITE);
  ASSERT_NE(exception.bstrDescription, nullptr);
  EXPECT_NE(std::wstring(exception.bstrDescription).find(Widen(folder)), std::wstring::npos);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrHelpFile);

  ASSERT_TRUE(RemoveDirectoryA(folder.c_str()));
  EXPECT_EQ(IndexDocuments(), S_OK);
  EXPECT_EQ(GetErrorInfo(0, info.out()), S_FALSE);
  EXPECT_EQ(IndexedFiles(), 1);
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
