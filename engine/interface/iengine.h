// The engine's automation interfaces as an early-bound C++ client sees them: the dual
// interfaces IEngine (members in vtable order, DISPIDs 1 to 13) and IEngine2 (what the
// engine tells of itself beyond IEngine; DISPIDs from 1), and the DISPIDs of the outgoing
// dispinterface _IEngineEvents. A client creates the object with
// CoCreateInstance(CLSID_Engine, ..., IID_IEngine) or by the program identifier
// "Quorbix.Engine"; strings cross as BSTRs in both directions (the engine converts them
// with the ANSI code page), and every member returns an HRESULT.
//
// Events: connect a sink through IConnectionPointContainer::FindConnectionPoint
// (DIID__IEngineEvents) and IConnectionPoint::Advise. The sink must answer QueryInterface
// for DIID__IEngineEvents (IDispatch alone is not enough); its Invoke receives the DISPIDs
// below with DISPATCH_METHOD and one VT_I4 argument.
//
// Calls from inside an event handler: the events arrive while index runs, on the same
// thread. Meanwhile the object holds a reference to itself, so a handler may release the
// client's last reference; the object goes when index returns. While index runs, the
// members that would change the index, its roots or the query, or read the half-built
// index, are refused with E_ENGINE_BUSY (0xEBBB0009) and change nothing: init, index,
// ResetIndexPath, AddIndexPath, InitSearch, ExecuteSearch, GenerateWordProposals and
// GetWordProposal. The rest answer as usual: NoOfIndexedFiles gives the documents taken up
// so far, GetWrongSearchWord "", and CreateRTF and CreateHTML write a page with no results.
#pragma once

#include <oaidl.h>
#include <windows.h>

#include "engine/interface/quorbix_guids.h"
#include "engine/platform/hresult.h"  // the engine's own failure codes (E_ENGINE_...)

// Event DISPIDs of _IEngineEvents.
constexpr DISPID kDispidOnFilesCompiled = 1;  // CurrentFileNo: documents indexed so far
constexpr DISPID kDispidOnFilesFound = 2;     // FilesFound: documents listed so far

struct IEngine : public IDispatch {
  // [id 1] Replaces the index with an empty one, loaded from the index directory when
  // fLoad is VARIANT_TRUE. S_OK, or S_FALSE when the index is partial: one of its six
  // files could not be opened, or what an interrupted save left could not be settled;
  // E_ENGINE_WRITE when the lock file cannot be made in the index directory.
  virtual HRESULT STDMETHODCALLTYPE init(VARIANT_BOOL fLoad) = 0;
  // [id 2] Rebuilds the index from the index paths for the types in doctypes (1 text;
  // 2 documents: .doc .docx .docm .dotx .dotm .odt .ott; 4 HTML; 8 spreadsheets and
  // presentations: .xlsx .xlsm .pptx .pptm .ods .odp; 16 PDF: .pdf; other bits are
  // ignored), firing OnFilesFound and OnFilesCompiled as it goes. E_ENGINE_BUSY
  // when another build into the same index directory runs (in any process, or a call
  // from one of this build's event handlers).
  // E_ENGINE_WRITE (0xEBBB0004) when the new index could not be saved, the old one kept;
  // at once, before any event, when an interrupted save cannot be settled, a folder
  // stands where the save must write or the index directory's lock cannot be made. When a
  // path is to blame, init and index leave error information (GetErrorInfo; for a
  // late-bound client the EXCEPINFO description) that names it.
  virtual HRESULT STDMETHODCALLTYPE index(LONG doctypes) = 0;
  // [id 3] Empties the list of index paths.
  virtual HRESULT STDMETHODCALLTYPE ResetIndexPath() = 0;
  // [id 4] Appends a root folder (such as C:\) to the list of index paths.
  virtual HRESULT STDMETHODCALLTYPE AddIndexPath(BSTR szPath) = 0;
  // [id 5] Looks up the space-separated query words; *fAllWordsFound is VARIANT_TRUE when
  // every word is indexed. A missing word fails with E_ENGINE_WORD_NOT_FOUND (0xEBBB0007).
  virtual HRESULT STDMETHODCALLTYPE InitSearch(BSTR szWords, VARIANT_BOOL* fAllWordsFound) = 0;
  // [id 6] Ranks the documents holding the query words; *plResultSize gets their number.
  virtual HRESULT STDMETHODCALLTYPE ExecuteSearch(LONG* plResultSize) = 0;
  // [id 7] Writes results first to first + count - 1 as an HTML page to szFile.
  virtual HRESULT STDMETHODCALLTYPE CreateHTML(BSTR szFile, LONG first, LONG count) = 0;
  // [id 8] The word that made the last InitSearch fail, or "".
  virtual HRESULT STDMETHODCALLTYPE GetWrongSearchWord(BSTR* szWord) = 0;
  // [id 9] Lists the indexed words beginning with prefix; *count gets their number.
  virtual HRESULT STDMETHODCALLTYPE GenerateWordProposals(BSTR prefix, LONG* count) = 0;
  // [id 10] Word number index (from 0) of the last GenerateWordProposals, or "".
  virtual HRESULT STDMETHODCALLTYPE GetWordProposal(LONG index, BSTR* szWord) = 0;
  // [id 11] Writes results first to first + count - 1 as an RTF page to szFile.
  virtual HRESULT STDMETHODCALLTYPE CreateRTF(BSTR szFile, LONG first, LONG count) = 0;
  // [id 12] Characters min up to, not including, max of the rich edit window wnd (a window
  // of the calling process); at most 259 characters. E_INVALIDARG, and "", when wnd names
  // no window of the calling process (another process's window, a destroyed one).
  virtual HRESULT STDMETHODCALLTYPE GetLinkText(LONG wnd, LONG min, LONG max, BSTR* buffer) = 0;
  // [id 13, property get] Number of documents in the index.
  virtual HRESULT STDMETHODCALLTYPE get_NoOfIndexedFiles(LONG* pVal) = 0;
};

// The same object answers QueryInterface for IID_IEngine2; its IDispatch serves IEngine2's
// members.
struct IEngine2 : public IDispatch {
  // [id 1, property get] The index folder the engine uses, ending in the separator: the
  // one its last init told, or before any init the one init would tell now; "" when none
  // can be told.
  virtual HRESULT STDMETHODCALLTYPE get_IndexFolder(BSTR* folder) = 0;
  // [id 2] Into *count, how many files and folders the last index of this object (the one
  // running, or the last that ran) passed over for reason: 0 files that a cloud provider
  // keeps online only, 1 files over their type's size limit, 2 names the ANSI code page
  // cannot spell (files, which are listed but cannot be opened, and folders), 3 paths of
  // 260 characters or more, 4 folders that could not be listed, 5 documents past the
  // documents-per-build limit, 6 the system's own folders of a chosen drive root (the
  // Windows folder, the Program Files folders, ProgramData, $Recycle.Bin, System Volume
  // Information, each profile's AppData), 7 documents whose text could not be read
  // (encrypted, damaged or held; their names are in the index, their words are not). Only files of the types the index call chose are
  // counted. 0 for every reason before any index. E_INVALIDARG, *count 0, for another
  // reason; E_POINTER for a null count.
  virtual HRESULT STDMETHODCALLTYPE PassedOver(LONG reason, LONG* count) = 0;
  // [id 3] Cancels every index build running in this process, whichever engine object
  // runs it (a front end builds through another object, on a thread of its own): that index
  // call stops at its next folder or document and fails with E_ABORT (0x80004004), its
  // scratch lists removed, nothing saved, and the saved index loaded again. *running
  // VARIANT_TRUE when a build was running, VARIANT_FALSE when none was (nothing changes,
  // and a later build is not cancelled). E_POINTER for a null running.
  virtual HRESULT STDMETHODCALLTYPE CancelBuild(VARIANT_BOOL* running) = 0;
  // [id 4, property get] The folder that the scan of an index build running in this process
  // is in now, whichever engine object runs it (so a client asks its own object, on its own
  // thread, while another object builds), as the ANSI code page spells it; "" when no build
  // is scanning folders (none runs, or the running one has listed its documents and reads
  // them). E_POINTER for a null folder.
  virtual HRESULT STDMETHODCALLTYPE get_ScanFolder(BSTR* folder) = 0;
};
