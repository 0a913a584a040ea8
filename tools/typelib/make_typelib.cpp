// Writes the engine's type library QUORBIXLib 1.0 with oleaut32's own writer
// (CreateTypeLib2), at build time under Wine: make_typelib <output .tlb>.
// The types appear in the order _IEngineEvents, Engine, IEngine, IEngine2; the members of
// the two interfaces follow their vtables in engine/interface/iengine.h.
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>

#include <cstdio>

#include "engine/interface/quorbix_guids.h"

namespace {

struct Param {
  const wchar_t* name;
  VARTYPE type;  // VT_PTR means a pointer to pointee
  VARTYPE pointee;
  USHORT flags;  // PARAMFLAG_*
};

struct Member {
  const wchar_t* name;
  INVOKEKIND kind;
  const wchar_t* help;  // null: none
  int paramCount;
  Param params[4];
};

constexpr USHORT kIn = PARAMFLAG_FIN;
constexpr USHORT kRetval = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;

// IEngine, DISPIDs 1 to 13 in vtable order.
const Member kEngineMembers[] = {
    {L"init", INVOKE_FUNC, L"method init", 1, {{L"fLoad", VT_BOOL, VT_EMPTY, kIn}}},
    {L"index", INVOKE_FUNC,
     L"method index: doctypes 1 text, 2 documents (.doc, .docx, .odt and their kin), 4 HTML, "
     L"8 spreadsheets and presentations (.xlsx, .pptx, .ods, .odp and their kin), 16 PDF",
     1, {{L"doctypes", VT_I4, VT_EMPTY, kIn}}},
    {L"ResetIndexPath", INVOKE_FUNC, L"method ResetIndexPath", 0, {}},
    {L"AddIndexPath",
     INVOKE_FUNC,
     L"method AddIndexPath",
     1,
     {{L"szPath", VT_BSTR, VT_EMPTY, kIn}}},
    {L"InitSearch",
     INVOKE_FUNC,
     L"method InitSearch",
     2,
     {{L"szWords", VT_BSTR, VT_EMPTY, kIn}, {L"fAllWordsFound", VT_PTR, VT_BOOL, kRetval}}},
    {L"ExecuteSearch",
     INVOKE_FUNC,
     L"method ExecuteSearch",
     1,
     {{L"plResultSize", VT_PTR, VT_I4, kRetval}}},
    {L"CreateHTML",
     INVOKE_FUNC,
     L"method CreateHTML",
     3,
     {{L"szFile", VT_BSTR, VT_EMPTY, kIn},
      {L"first", VT_I4, VT_EMPTY, kIn},
      {L"count", VT_I4, VT_EMPTY, kIn}}},
    {L"GetWrongSearchWord",
     INVOKE_FUNC,
     L"method GetWrongSearchWord",
     1,
     {{L"szWord", VT_PTR, VT_BSTR, kRetval}}},
    {L"GenerateWordProposals",
     INVOKE_FUNC,
     L"method GenerateWordProposals",
     2,
     {{L"prefix", VT_BSTR, VT_EMPTY, kIn}, {L"count", VT_PTR, VT_I4, kRetval}}},
    {L"GetWordProposal",
     INVOKE_FUNC,
     L"method GetWordProposal",
     2,
     {{L"index", VT_I4, VT_EMPTY, kIn}, {L"szWord", VT_PTR, VT_BSTR, kRetval}}},
    {L"CreateRTF",
     INVOKE_FUNC,
     L"method CreateRTF",
     3,
     {{L"szFile", VT_BSTR, VT_EMPTY, kIn},
      {L"first", VT_I4, VT_EMPTY, kIn},
      {L"count", VT_I4, VT_EMPTY, kIn}}},
    {L"GetLinkText",
     INVOKE_FUNC,
     L"method GetLinkText",
     4,
     {{L"wnd", VT_I4, VT_EMPTY, kIn},
      {L"min", VT_I4, VT_EMPTY, kIn},
      {L"max", VT_I4, VT_EMPTY, kIn},
      {L"buffer", VT_PTR, VT_BSTR, kRetval}}},
    {L"NoOfIndexedFiles",
     INVOKE_PROPERTYGET,
     L"property NoOfIndexedFiles",
     1,
     {{L"pVal", VT_PTR, VT_I4, kRetval}}},
};

// IEngine2, DISPIDs from 1 in vtable order.
const Member kEngine2Members[] = {
    {L"IndexFolder",
     INVOKE_PROPERTYGET,
     L"property IndexFolder",
     1,
     {{L"pVal", VT_PTR, VT_BSTR, kRetval}}},
    {L"PassedOver",
     INVOKE_FUNC,
     L"method PassedOver: what the last build passed over for reason 0 cloud-only, 1 too "
     L"large, 2 names without an ANSI form, 3 paths too long, 4 folders not listed, 5 past "
     L"the document limit, 6 system folders of a drive root, 7 documents not read",
     2,
     {{L"reason", VT_I4, VT_EMPTY, kIn}, {L"pVal", VT_PTR, VT_I4, kRetval}}},
    {L"CancelBuild",
     INVOKE_FUNC,
     L"method CancelBuild: stops every build running in this process; true when one ran",
     1,
     {{L"pVal", VT_PTR, VT_BOOL, kRetval}}},
    {L"ScanFolder",
     INVOKE_PROPERTYGET,
     L"property ScanFolder: the folder the scan of a build running in this process is in, or \"\"",
     1,
     {{L"pVal", VT_PTR, VT_BSTR, kRetval}}},
};

// _IEngineEvents, DISPIDs 1 and 2.
const Member kEventMembers[] = {
    {L"OnFilesCompiled", INVOKE_FUNC, nullptr, 1, {{L"CurrentFileNo", VT_I4, VT_EMPTY, kIn}}},
    {L"OnFilesFound",
     INVOKE_FUNC,
     L"method OnFilesFound",
     1,
     {{L"FilesFound", VT_I4, VT_EMPTY, kIn}}},
};

// Releases a COM pointer at the end of its scope.
template <typename T>
class Ref {
 public:
  Ref() = default;
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T** operator&() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

bool Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) std::fprintf(stderr, "make_typelib: %s failed: 0x%08lX\n", what, hr);
  return SUCCEEDED(hr);
}

// Adds member as function number index with DISPID index + 1. Dispatch members of a pure
// dispinterface return nothing; vtable members return the HRESULT.
bool AddMember(ICreateTypeInfo* info, UINT index, const Member& member, bool vtable) {
  ELEMDESC params[4] = {};
  TYPEDESC pointees[4] = {};
  for (int i = 0; i < member.paramCount; ++i) {
    const Param& p = member.params[i];
    params[i].tdesc.vt = p.type;
    if (p.type == VT_PTR) {
      pointees[i].vt = p.pointee;
      params[i].tdesc.lptdesc = &pointees[i];
    }
    params[i].paramdesc.wParamFlags = p.flags;
  }
  FUNCDESC desc = {};
  desc.memid = static_cast<MEMBERID>(index + 1);
  desc.funckind = vtable ? FUNC_PUREVIRTUAL : FUNC_DISPATCH;
  desc.invkind = member.kind;
  desc.callconv = CC_STDCALL;
  desc.cParams = static_cast<SHORT>(member.paramCount);
  desc.lprgelemdescParam = params;
  desc.oVft = vtable ? static_cast<SHORT>((7 + index) * sizeof(void*)) : 0;
  desc.elemdescFunc.tdesc.vt = vtable ? VT_HRESULT : VT_VOID;
  if (!Check(info->AddFuncDesc(index, &desc), "AddFuncDesc")) return false;

  LPOLESTR names[5] = {const_cast<LPOLESTR>(member.name)};
  UINT nameCount = 1;
  for (int i = 0; i < member.paramCount; ++i) {
    names[nameCount++] = const_cast<LPOLESTR>(member.params[i].name);
  }
  if (!Check(info->SetFuncAndParamNames(index, names, nameCount), "SetFuncAndParamNames")) {
    return false;
  }
  if (member.help) {
    if (!Check(info->SetFuncDocString(index, const_cast<LPOLESTR>(member.help)),
               "SetFuncDocString")) {
      return false;
    }
  }
  return true;
}

bool AddImplemented(ICreateTypeInfo* info, UINT slot, ITypeInfo* base, INT flags) {
  HREFTYPE ref = 0;
  return Check(info->AddRefTypeInfo(base, &ref), "AddRefTypeInfo") &&
         Check(info->AddImplType(slot, ref), "AddImplType") &&
         (flags == 0 || Check(info->SetImplTypeFlags(slot, flags), "SetImplTypeFlags"));
}

bool Describe(ICreateTypeInfo* info, const GUID& guid, const wchar_t* help, UINT typeFlags) {
  return Check(info->SetGuid(guid), "SetGuid") &&
         Check(info->SetDocString(const_cast<LPOLESTR>(help)), "SetDocString") &&
         Check(info->SetTypeFlags(typeFlags), "SetTypeFlags") &&
         Check(info->SetVersion(1, 0), "SetVersion");
}

template <size_t N>
bool AddMembers(ICreateTypeInfo* info, const Member (&members)[N], bool vtable) {
  for (UINT i = 0; i < N; ++i) {
    if (!AddMember(info, i, members[i], vtable)) return false;
  }
  return true;
}

// Describes info as a dual interface over IDispatch with members.
template <size_t N>
bool AddDual(ICreateTypeInfo* info, const GUID& iid, const wchar_t* help, ITypeInfo* dispatch,
             const Member (&members)[N]) {
  return Describe(info, iid, help, TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION) &&
         AddImplemented(info, 0, dispatch, 0) && AddMembers(info, members, true) &&
         Check(info->LayOut(), "LayOut");
}

bool Build(const wchar_t* path) {
  Ref<ITypeLib> stdole;
  if (!Check(LoadTypeLib(L"stdole2.tlb", &stdole), "LoadTypeLib(stdole2.tlb)")) return false;
  Ref<ITypeInfo> dispatch;
  if (!Check(stdole->GetTypeInfoOfGuid(IID_IDispatch, &dispatch), "IDispatch type info")) {
    return false;
  }

  Ref<ICreateTypeLib2> lib;
  if (!Check(CreateTypeLib2(SYS_WIN64, path, &lib), "CreateTypeLib2")) return false;
  if (!Check(lib->SetName(const_cast<LPOLESTR>(L"QUORBIXLib")), "SetName") ||
      !Check(lib->SetGuid(LIBID_QUORBIXLib), "SetGuid") ||
      !Check(lib->SetVersion(1, 0), "SetVersion") ||
      !Check(lib->SetLcid(LANG_NEUTRAL), "SetLcid") ||
      !Check(lib->SetDocString(const_cast<LPOLESTR>(L"quorbix 1.0 Type Library")),
             "SetDocString")) {
    return false;
  }

  // Created in the order the library lists them; filled once all four exist, since the
  // coclass refers to the interfaces that come after it.
  Ref<ICreateTypeInfo> events, coclass, engine, engine2;
  if (!Check(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"_IEngineEvents"), TKIND_DISPATCH, &events),
             "CreateTypeInfo(_IEngineEvents)") ||
      !Check(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"Engine"), TKIND_COCLASS, &coclass),
             "CreateTypeInfo(Engine)") ||
      !Check(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"IEngine"), TKIND_INTERFACE, &engine),
             "CreateTypeInfo(IEngine)") ||
      !Check(lib->CreateTypeInfo(const_cast<LPOLESTR>(L"IEngine2"), TKIND_INTERFACE, &engine2),
             "CreateTypeInfo(IEngine2)")) {
    return false;
  }

  if (!AddDual(engine.get(), IID_IEngine, L"IEngine Interface", dispatch.get(), kEngineMembers) ||
      !AddDual(engine2.get(), IID_IEngine2, L"IEngine2 Interface", dispatch.get(),
               kEngine2Members)) {
    return false;
  }

  if (!Describe(events.get(), DIID__IEngineEvents, L"_IEngineEvents Interface", 0) ||
      !AddImplemented(events.get(), 0, dispatch.get(), 0) ||
      !AddMembers(events.get(), kEventMembers, false) ||
      !Check(events->LayOut(), "LayOut(_IEngineEvents)")) {
    return false;
  }

  Ref<ITypeInfo> engineInfo, engine2Info, eventsInfo;
  if (!Check(engine->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&engineInfo)),
             "ITypeInfo of IEngine") ||
      !Check(engine2->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&engine2Info)),
             "ITypeInfo of IEngine2") ||
      !Check(events->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(&eventsInfo)),
             "ITypeInfo of _IEngineEvents")) {
    return false;
  }
  if (!Describe(coclass.get(), CLSID_Engine, L"Engine Class", TYPEFLAG_FCANCREATE) ||
      !AddImplemented(coclass.get(), 0, engineInfo.get(), IMPLTYPEFLAG_FDEFAULT) ||
      !AddImplemented(coclass.get(), 1, eventsInfo.get(),
                      IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE) ||
      !AddImplemented(coclass.get(), 2, engine2Info.get(), 0) ||
      !Check(coclass->LayOut(), "LayOut(Engine)")) {
    return false;
  }

  return Check(lib->SaveAllChanges(), "SaveAllChanges");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_typelib <output.tlb>\n");
    return 2;
  }
  if (FAILED(CoInitialize(nullptr))) return 1;
  const bool ok = Build(argv[1]);
  CoUninitialize();
  return ok ? 0 : 1;
}
