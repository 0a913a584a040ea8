// What registering quorbix.dll with regsvr32 writes, the type library it carries, and
// unregistration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interface/com_test_support.h"

namespace quorbix {
namespace testing {
namespace {

using Names = std::vector<std::wstring>;

const std::wstring kClassKey = L"CLSID\\" QUORBIX_WIDE(QUORBIX_CLSID_ENGINE_TEXT);
const std::wstring kTypeLibKey = L"TypeLib\\" QUORBIX_WIDE(QUORBIX_LIBID_QUORBIXLIB_TEXT);
const std::wstring kInterfaceKeys[] = {
    L"Interface\\" QUORBIX_WIDE(QUORBIX_IID_IENGINE_TEXT),
    L"Interface\\" QUORBIX_WIDE(QUORBIX_DIID_IENGINEEVENTS_TEXT)};
// Every key registration writes of its own (CLSID itself is shared and stays).
const std::wstring kRegisteredKeys[] = {L"Quorbix.Engine.1", L"Quorbix.Engine", kClassKey,
                                        kTypeLibKey,         kInterfaceKeys[0], kInterfaceKeys[1]};

// The classes key of every user and the running user's: the two places of a registration.
const wchar_t kClasses[] = L"Software\\Classes";
const wchar_t kPerUserVariable[] = L"QUORBIX_REGISTER_PER_USER";

std::wstring Value(HKEY root, const std::wstring& key, const wchar_t* name = nullptr) {
  std::wstring value;
  return ReadString(root, key, name, &value) ? value : L"<missing>";
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// A classes key opened for the test.
class ClassesKey {
 public:
  explicit ClassesKey(HKEY hive) {
    RegCreateKeyExW(hive, kClasses, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
  }
  ~ClassesKey() {
    if (key_) RegCloseKey(key_);
  }
  ClassesKey(const ClassesKey&) = delete;
  ClassesKey& operator=(const ClassesKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

// The registration's keys below classes (a classes key or HKEY_CLASSES_ROOT).
void ExpectRegistered(HKEY classes) {
  EXPECT_EQ(Value(classes, L"Quorbix.Engine.1"), L"Engine Class");
  EXPECT_EQ(SubkeyNames(classes, L"Quorbix.Engine.1"), (Names{L"CLSID"}));
  EXPECT_EQ(Value(classes, L"Quorbix.Engine.1\\CLSID"), QUORBIX_WIDE(QUORBIX_CLSID_ENGINE_TEXT));

  EXPECT_EQ(Value(classes, L"Quorbix.Engine"), L"Engine Class");
  EXPECT_EQ(SubkeyNames(classes, L"Quorbix.Engine"), (Names{L"CLSID", L"CurVer"}));
  EXPECT_EQ(Value(classes, L"Quorbix.Engine\\CLSID"), QUORBIX_WIDE(QUORBIX_CLSID_ENGINE_TEXT));
  EXPECT_EQ(Value(classes, L"Quorbix.Engine\\CurVer"), L"Quorbix.Engine.1");

  EXPECT_EQ(Value(classes, kClassKey), L"Engine Class");
  EXPECT_EQ(SubkeyNames(classes, kClassKey), (Names{L"InprocServer32", L"ProgID", L"Programmable",
                                                    L"TypeLib", L"VersionIndependentProgID"}));
  EXPECT_EQ(Value(classes, kClassKey + L"\\ProgID"), L"Quorbix.Engine.1");
  EXPECT_EQ(Value(classes, kClassKey + L"\\VersionIndependentProgID"), L"Quorbix.Engine");
  EXPECT_EQ(ValueCount(classes, kClassKey + L"\\Programmable"), 0);
  EXPECT_TRUE(SubkeyNames(classes, kClassKey + L"\\Programmable").empty());
  const std::wstring server = Value(classes, kClassKey + L"\\InprocServer32");
  EXPECT_TRUE(SamePath(server, EngineDllPath())) << Narrow(server);
  EXPECT_EQ(Value(classes, kClassKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
  EXPECT_EQ(ValueCount(classes, kClassKey + L"\\InprocServer32"), 2);
  EXPECT_EQ(Value(classes, kClassKey + L"\\TypeLib"), QUORBIX_WIDE(QUORBIX_LIBID_QUORBIXLIB_TEXT));

  // The type library is registered with the library's own path, and its interfaces with it.
  EXPECT_EQ(Value(classes, kTypeLibKey + L"\\1.0"), L"quorbix 1.0 Type Library");
  const std::wstring library = Value(classes, kTypeLibKey + L"\\1.0\\0\\win64");
  EXPECT_TRUE(SamePath(library, EngineDllPath())) << Narrow(library);
  for (const std::wstring& key : kInterfaceKeys) {
    EXPECT_EQ(Value(classes, key + L"\\TypeLib"), QUORBIX_WIDE(QUORBIX_LIBID_QUORBIXLIB_TEXT))
        << Narrow(key);
  }
}

// Registered for every user, where COM finds it.
void ExpectRegisteredForTheMachine() {
  ClassesKey machine(HKEY_LOCAL_MACHINE);
  ASSERT_NE(machine.get(), nullptr);
  ExpectRegistered(machine.get());
  Com<ITypeLib> loaded;
  EXPECT_EQ(LoadRegTypeLib(LIBID_QUORBIXLib, 1, 0, LANG_NEUTRAL, loaded.out()), S_OK);
}

// Not one of the registration's own keys below classes.
void ExpectNothingBelow(HKEY classes) {
  for (const std::wstring& key : kRegisteredKeys) {
    EXPECT_FALSE(KeyExists(classes, key)) << Narrow(key);
  }
}

std::wstring QuotedDllPath() { return L"\"" + EngineDllPath() + L"\""; }

// Registered again right here (the test run registered it already): the prefix's registry
// is shared with whatever else runs in it.
TEST(Registration, RegisterWritesTheKeysAndTheTypeLibrary) {
  ASSERT_EQ(RunProgram(L"regsvr32.exe /s " + QuotedDllPath()), 0);
  ExpectRegisteredForTheMachine();
}

TEST(Registration, UnregisterRemovesTheKeysAndKeepsTheClassRoot) {
  const std::wstring dll = QuotedDllPath();
  ASSERT_EQ(RunProgram(L"regsvr32.exe /s /u " + dll), 0);

  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Quorbix.Engine.1"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"Quorbix.Engine"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kClassKey));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, kTypeLibKey));
  EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
  Com<ITypeLib> loaded;
  EXPECT_EQ(LoadRegTypeLib(LIBID_QUORBIXLib, 1, 0, LANG_NEUTRAL, loaded.out()),
            TYPE_E_LIBNOTREGISTERED);
  CLSID clsid;
  EXPECT_TRUE(FAILED(CLSIDFromProgID(L"Quorbix.Engine", &clsid)));

  // Registered again, for the other tests and for the clients that follow.
  ASSERT_EQ(RunProgram(L"regsvr32.exe /s " + dll), 0);
  ExpectRegisteredForTheMachine();
}

// The two places of a registration. Each test starts from no registration at all and
// leaves the machine's registration behind, as the other tests need it.
class RegistrationPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(machine_.get(), nullptr);
    ASSERT_NE(user_.get(), nullptr);
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s /u " + QuotedDllPath()), 0);
    ExpectNothingBelow(machine_.get());
    ExpectNothingBelow(user_.get());
  }
  void TearDown() override {
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    SetEnvironmentVariableW(kPerUserVariable, nullptr);
    for (const std::wstring& key : kRegisteredKeys) RegDeleteTreeW(user_.get(), key.c_str());
    ASSERT_EQ(RunProgram(L"regsvr32.exe /s " + QuotedDllPath()), 0);
    ExpectRegisteredForTheMachine();
  }

  ClassesKey machine_{HKEY_LOCAL_MACHINE};
  ClassesKey user_{HKEY_CURRENT_USER};
};

// Windows sends a write below HKEY_CLASSES_ROOT to the user's classes wherever the user has
// a key of that name (a leftover of a per-user registration), so a registration written
// there can miss every other user. Wine's HKEY_CLASSES_ROOT is the machine's alone: this
// process maps it to the user's classes, as Windows would for each such key, and runs the
// registration itself.
TEST_F(RegistrationPlaceTest, ElevatedRegistrationWritesTheMachinesClassesWhateverTheUserHas) {
  EngineLibrary engine;
  ASSERT_NE(engine.module, nullptr);
  auto registerServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(engine.module, "DllRegisterServer")));
  auto unregisterServer = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void*>(GetProcAddress(engine.module, "DllUnregisterServer")));
  ASSERT_NE(registerServer, nullptr);
  ASSERT_NE(unregisterServer, nullptr);

  ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, user_.get()), ERROR_SUCCESS);
  EXPECT_EQ(registerServer(), S_OK);
  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  ExpectRegistered(machine_.get());
  ExpectNothingBelow(user_.get());

  // Unregistration takes it from there too, whatever HKEY_CLASSES_ROOT stands for.
  ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, user_.get()), ERROR_SUCCESS);
  EXPECT_EQ(unregisterServer(), S_OK);
  RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  ExpectNothingBelow(machine_.get());
}

// A standard user may not write the machine's classes (an administrator may, under Wine
// always): the switch asks for what such a user's regsvr32 does.
TEST_F(RegistrationPlaceTest, PerUserRegistrationWritesTheUsersClassesAndItsUnregistrationThere) {
  ASSERT_TRUE(SetEnvironmentVariableW(kPerUserVariable, L"1"));  // regsvr32 inherits it
  ASSERT_EQ(RunProgram(L"regsvr32.exe /s " + QuotedDllPath()), 0);
  ExpectRegistered(user_.get());
  ExpectNothingBelow(machine_.get());

  ASSERT_EQ(RunProgram(L"regsvr32.exe /s /u " + QuotedDllPath()), 0);
  ExpectNothingBelow(user_.get());
  EXPECT_TRUE(KeyExists(user_.get(), L"CLSID"));
}

// --- The type library ---

std::wstring Name(ITypeInfo* info, MEMBERID member = MEMBERID_NIL) {
  Bstr name;
  info->GetDocumentation(member, name.out(), nullptr, nullptr, nullptr);
  return name.str();
}

std::wstring Help(ITypeInfo* info, MEMBERID member = MEMBERID_NIL) {
  Bstr help;
  info->GetDocumentation(member, nullptr, help.out(), nullptr, nullptr);
  return help.str();
}

struct Attributes {
  TYPEKIND kind;
  WORD flags;
  GUID guid;
  WORD functions;
  WORD implemented;
};

Attributes AttributesOf(ITypeInfo* info) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) return {};
  const Attributes result{attr->typekind, attr->wTypeFlags, attr->guid, attr->cFuncs,
                          attr->cImplTypes};
  info->ReleaseTypeAttr(attr);
  return result;
}

// The type implemented in slot of info, and its implementation flags.
std::wstring ImplementedName(ITypeInfo* info, UINT slot, INT* flags) {
  HREFTYPE ref = 0;
  Com<ITypeInfo> base;
  if (FAILED(info->GetRefTypeOfImplType(slot, &ref)) ||
      FAILED(info->GetRefTypeInfo(ref, base.out()))) {
    return L"<none>";
  }
  if (flags) info->GetImplTypeFlags(slot, flags);
  return Name(base.get());
}

struct ExpectedMember {
  const wchar_t* name;
  INVOKEKIND kind;
  const wchar_t* help;
  Names params;
  Names retval;  // the last parameter when it is out and retval
};

// The members declared by info itself (not inherited), in order, against expected; the
// vtable slots follow the seven of IDispatch when vtable is set.
void ExpectMembers(ITypeInfo* info, const std::vector<ExpectedMember>& expected, bool vtable) {
  std::vector<FUNCDESC*> own;
  const Attributes attr = AttributesOf(info);
  for (UINT i = 0; i < attr.functions; ++i) {
    FUNCDESC* desc = nullptr;
    ASSERT_EQ(info->GetFuncDesc(i, &desc), S_OK);
    // Members inherited from IUnknown and IDispatch carry DISPIDs from 0x60000000 up.
    if (desc->memid < 0x60000000) {
      own.push_back(desc);
    } else {
      info->ReleaseFuncDesc(desc);
    }
  }
  ASSERT_EQ(own.size(), expected.size());
  for (size_t i = 0; i < own.size(); ++i) {
    const FUNCDESC* desc = own[i];
    const ExpectedMember& member = expected[i];
    SCOPED_TRACE(Narrow(member.name));
    EXPECT_EQ(desc->memid, static_cast<MEMBERID>(i + 1));
    EXPECT_EQ(desc->invkind, member.kind);
    EXPECT_EQ(Help(info, desc->memid), member.help);
    BSTR names[8] = {};
    UINT count = 0;
    ASSERT_EQ(info->GetNames(desc->memid, names, 8, &count), S_OK);
    Names actual(names, names + count);
    for (UINT n = 0; n < count; ++n) SysFreeString(names[n]);
    Names wanted{member.name};
    wanted.insert(wanted.end(), member.params.begin(), member.params.end());
    wanted.insert(wanted.end(), member.retval.begin(), member.retval.end());
    EXPECT_EQ(actual, wanted);
    ASSERT_EQ(desc->cParams, static_cast<SHORT>(member.params.size() + member.retval.size()));
    for (SHORT p = 0; p < desc->cParams; ++p) {
      const USHORT flags = desc->lprgelemdescParam[p].paramdesc.wParamFlags;
      const bool isRetval = p == desc->cParams - 1 && !member.retval.empty();
      EXPECT_EQ(flags, isRetval ? PARAMFLAG_FOUT | PARAMFLAG_FRETVAL : PARAMFLAG_FIN) << p;
    }
    if (vtable) {
      EXPECT_EQ(desc->funckind, FUNC_PUREVIRTUAL);
      EXPECT_EQ(desc->oVft, static_cast<SHORT>((7 + i) * sizeof(void*)));
      EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_HRESULT);
    }
  }
  for (FUNCDESC* desc : own) info->ReleaseFuncDesc(desc);
}

// Expects info to list the dual interface name (guid iid) as its dispatch view, with an
// automation-compatible vtable interface over IDispatch behind it, which goes to *vtable.
void ExpectDual(ITypeInfo* info, const wchar_t* name, REFIID iid, Com<ITypeInfo>* vtable) {
  SCOPED_TRACE(Narrow(name));
  EXPECT_EQ(Name(info), name);
  EXPECT_EQ(Help(info), std::wstring(name) + L" Interface");
  const Attributes listed = AttributesOf(info);
  EXPECT_EQ(listed.kind, TKIND_DISPATCH);
  EXPECT_TRUE(listed.flags & TYPEFLAG_FDUAL);
  EXPECT_TRUE(IsEqualGUID(listed.guid, iid));
  HREFTYPE ref = 0;
  ASSERT_EQ(info->GetRefTypeOfImplType(-1, &ref), S_OK);
  ASSERT_EQ(info->GetRefTypeInfo(ref, vtable->out()), S_OK);
  const Attributes behind = AttributesOf(vtable->get());
  EXPECT_EQ(behind.kind, TKIND_INTERFACE);
  EXPECT_EQ(behind.flags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION),
            TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
  EXPECT_EQ(ImplementedName(vtable->get(), 0, nullptr), L"IDispatch");
}

TEST(TypeLibrary, DescribesTheEngine) {
  Apartment apartment;
  Com<ITypeLib> library;
  ASSERT_EQ(LoadRegTypeLib(LIBID_QUORBIXLib, 1, 0, LANG_NEUTRAL, library.out()), S_OK);

  TLIBATTR* libAttr = nullptr;
  ASSERT_EQ(library->GetLibAttr(&libAttr), S_OK);
  EXPECT_TRUE(IsEqualGUID(libAttr->guid, LIBID_QUORBIXLib));
  EXPECT_EQ(libAttr->wMajorVerNum, 1);
  EXPECT_EQ(libAttr->wMinorVerNum, 0);
  library->ReleaseTLibAttr(libAttr);
  Bstr libName, libHelp;
  ASSERT_EQ(library->GetDocumentation(-1, libName.out(), libHelp.out(), nullptr, nullptr), S_OK);
  EXPECT_EQ(libName.str(), L"QUORBIXLib");
  EXPECT_EQ(libHelp.str(), L"quorbix 1.0 Type Library");

  ASSERT_EQ(library->GetTypeInfoCount(), 4u);
  Com<ITypeInfo> events, coclass, engine, engine2;
  ASSERT_EQ(library->GetTypeInfo(0, events.out()), S_OK);
  ASSERT_EQ(library->GetTypeInfo(1, coclass.out()), S_OK);
  ASSERT_EQ(library->GetTypeInfo(2, engine.out()), S_OK);
  ASSERT_EQ(library->GetTypeInfo(3, engine2.out()), S_OK);

  // _IEngineEvents: a pure dispinterface.
  EXPECT_EQ(Name(events.get()), L"_IEngineEvents");
  EXPECT_EQ(Help(events.get()), L"_IEngineEvents Interface");
  const Attributes eventsAttr = AttributesOf(events.get());
  EXPECT_EQ(eventsAttr.kind, TKIND_DISPATCH);
  EXPECT_FALSE(eventsAttr.flags & TYPEFLAG_FDUAL);
  EXPECT_TRUE(IsEqualGUID(eventsAttr.guid, DIID__IEngineEvents));
  ExpectMembers(events.get(),
                {{L"OnFilesCompiled", INVOKE_FUNC, L"", {L"CurrentFileNo"}, {}},
                 {L"OnFilesFound", INVOKE_FUNC, L"method OnFilesFound", {L"FilesFound"}, {}}},
                false);

  // Engine: creatable, IEngine by default, _IEngineEvents as its default source, and
  // IEngine2.
  EXPECT_EQ(Name(coclass.get()), L"Engine");
  EXPECT_EQ(Help(coclass.get()), L"Engine Class");
  const Attributes coclassAttr = AttributesOf(coclass.get());
  EXPECT_EQ(coclassAttr.kind, TKIND_COCLASS);
  EXPECT_TRUE(coclassAttr.flags & TYPEFLAG_FCANCREATE);
  EXPECT_TRUE(IsEqualGUID(coclassAttr.guid, CLSID_Engine));
  ASSERT_EQ(coclassAttr.implemented, 3);
  INT flags = 0;
  EXPECT_EQ(ImplementedName(coclass.get(), 0, &flags), L"IEngine");
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
  EXPECT_EQ(ImplementedName(coclass.get(), 1, &flags), L"_IEngineEvents");
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
  EXPECT_EQ(ImplementedName(coclass.get(), 2, &flags), L"IEngine2");
  EXPECT_EQ(flags, 0);

  // IEngine: dual, so listed as its dispatch view with the vtable interface behind it.
  Com<ITypeInfo> vtable;
  ASSERT_NO_FATAL_FAILURE(ExpectDual(engine.get(), L"IEngine", IID_IEngine, &vtable));
  ExpectMembers(
      vtable.get(),
      {{L"init", INVOKE_FUNC, L"method init", {L"fLoad"}, {}},
       {L"index", INVOKE_FUNC,
        L"method index: doctypes 1 text, 2 documents (.doc, .docx, .odt and their kin), 4 HTML, "
        L"8 spreadsheets and presentations (.xlsx, .pptx, .ods, .odp and their kin), 16 PDF",
        {L"doctypes"}, {}},
       {L"ResetIndexPath", INVOKE_FUNC, L"method ResetIndexPath", {}, {}},
       {L"AddIndexPath", INVOKE_FUNC, L"method AddIndexPath", {L"szPath"}, {}},
       {L"InitSearch", INVOKE_FUNC, L"method InitSearch", {L"szWords"}, {L"fAllWordsFound"}},
       {L"ExecuteSearch", INVOKE_FUNC, L"method ExecuteSearch", {}, {L"plResultSize"}},
       {L"CreateHTML", INVOKE_FUNC, L"method CreateHTML", {L"szFile", L"first", L"count"}, {}},
       {L"GetWrongSearchWord", INVOKE_FUNC, L"method GetWrongSearchWord", {}, {L"szWord"}},
       {L"GenerateWordProposals",
        INVOKE_FUNC,
        L"method GenerateWordProposals",
        {L"prefix"},
        {L"count"}},
       {L"GetWordProposal", INVOKE_FUNC, L"method GetWordProposal", {L"index"}, {L"szWord"}},
       {L"CreateRTF", INVOKE_FUNC, L"method CreateRTF", {L"szFile", L"first", L"count"}, {}},
       {L"GetLinkText", INVOKE_FUNC, L"method GetLinkText", {L"wnd", L"min", L"max"}, {L"buffer"}},
       {L"NoOfIndexedFiles", INVOKE_PROPERTYGET, L"property NoOfIndexedFiles", {}, {L"pVal"}}},
      true);

  // IEngine2: dual as well, over IDispatch.
  Com<ITypeInfo> vtable2;
  ASSERT_NO_FATAL_FAILURE(ExpectDual(engine2.get(), L"IEngine2", IID_IEngine2, &vtable2));
  ExpectMembers(
      vtable2.get(),
      {{L"IndexFolder", INVOKE_PROPERTYGET, L"property IndexFolder", {}, {L"pVal"}},
       {L"PassedOver", INVOKE_FUNC,
        L"method PassedOver: what the last build passed over for reason 0 cloud-only, 1 too "
        L"large, 2 names without an ANSI form, 3 paths too long, 4 folders not listed, 5 past "
        L"the document limit, 6 system folders of a drive root, 7 documents not read",
        {L"reason"}, {L"pVal"}},
       {L"CancelBuild", INVOKE_FUNC,
        L"method CancelBuild: stops every build running in this process; true when one ran", {},
        {L"pVal"}},
       {L"ScanFolder", INVOKE_PROPERTYGET,
        L"property ScanFolder: the folder the scan of a build running in this process is in, "
        L"or \"\"",
        {}, {L"pVal"}}},
      true);
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
