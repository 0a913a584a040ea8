// The Windows build's TimedEngine: quorbix.dll created by its program identifier through
// the component services and called through IEngine, with the front end's own event sink
// connected, the way the front end drives it. The index directory comes from QUORBIX_INDEX_DIR,
// which the engine reads from this process's environment; it is set here before the engine
// exists.
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>

#include <memory>
#include <string>

#include "bench/timed_engine.h"
#include "engine/interface/iengine.h"
#include "engine/store/index_location.h"
#include "frontend/engine_client/engine_events.h"

namespace quorbix {
namespace bench {
namespace {

// A string as a BSTR through the ANSI code page, the engine's own text.
class AnsiBstr {
 public:
  explicit AnsiBstr(const std::string& text) {
    const int length =
        MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    bstr_ = SysAllocStringLen(nullptr, static_cast<UINT>(length));
    if (bstr_ != nullptr && length > 0) {
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), bstr_, length);
    }
  }
  ~AnsiBstr() { SysFreeString(bstr_); }
  AnsiBstr(const AnsiBstr&) = delete;
  AnsiBstr& operator=(const AnsiBstr&) = delete;
  BSTR get() const { return bstr_; }

 private:
  BSTR bstr_ = nullptr;
};

class AutomationEngine : public TimedEngine {
 public:
  // Takes over one reference to engine and to events; the apartment must outlive this object.
  AutomationEngine(IEngine* engine, EngineEventSink* events) : engine_(engine), events_(events) {}
  ~AutomationEngine() override {
    events_->Unadvise();
    events_->Release();
    engine_->Release();
  }
  AutomationEngine(const AutomationEngine&) = delete;
  AutomationEngine& operator=(const AutomationEngine&) = delete;

  long Build(const std::string& root, const BuildSettings& settings) override {
    if (settings.workers >= 0 || !settings.save) return -1;  // not the automation object's
    AnsiBstr path(root);
    if (path.get() == nullptr) return -1;
    if (FAILED(engine_->ResetIndexPath()) || FAILED(engine_->AddIndexPath(path.get()))) return -1;
    if (FAILED(engine_->index(settings.doctypes))) return -1;
    LONG files = -1;
    return FAILED(engine_->get_NoOfIndexedFiles(&files)) ? -1 : files;
  }

  bool Open() override { return SUCCEEDED(engine_->init(VARIANT_TRUE)); }

  long Search(const std::string& query, const std::string& page) override {
    AnsiBstr words(query);
    VARIANT_BOOL allFound = VARIANT_FALSE;
    const HRESULT found = engine_->InitSearch(words.get(), &allFound);
    if (found == E_ENGINE_WORD_NOT_FOUND) return 0;
    LONG results = 0;
    if (FAILED(found) || FAILED(engine_->ExecuteSearch(&results))) return -1;
    AnsiBstr file(page);
    return FAILED(engine_->CreateRTF(file.get(), 0, 20)) ? -1 : results;
  }

  long Proposals(const std::string& prefix, double stopAt, long* fetched) override {
    AnsiBstr text(prefix);
    LONG count = 0;
    if (FAILED(engine_->GenerateWordProposals(text.get(), &count))) return -1;
    for (*fetched = 0; *fetched < count && !StopFetching(*fetched, stopAt); ++*fetched) {
      BSTR word = nullptr;
      const HRESULT hr = engine_->GetWordProposal(*fetched, &word);
      SysFreeString(word);
      if (FAILED(hr)) return -1;
    }
    return count;
  }

 private:
  IEngine* engine_;
  EngineEventSink* events_;
};

// One single-threaded apartment for the whole run of the program, as in the front end.
struct Apartment {
  Apartment() : hr(CoInitialize(nullptr)) {}
  ~Apartment() {
    if (SUCCEEDED(hr)) CoUninitialize();
  }
  HRESULT hr;
};

std::string HexCode(HRESULT hr) {
  char text[16];
  wsprintfA(text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

}  // namespace

std::unique_ptr<TimedEngine> TimedEngine::CreateAutomation(const std::string& indexDirectory,
                                                           std::string* why) {
  static Apartment apartment;
  if (FAILED(apartment.hr)) {
    *why = "CoInitialize failed: " + HexCode(apartment.hr);
    return nullptr;
  }
  if (!SetEnvironmentVariableA(IndexLocation::kVariable, indexDirectory.c_str())) {
    *why = "cannot set the index directory";
    return nullptr;
  }
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(L"Quorbix.Engine", &clsid);
  if (FAILED(hr)) {
    *why = "\"Quorbix.Engine\" is not registered: " + HexCode(hr);
    return nullptr;
  }
  IEngine* engine = nullptr;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                        reinterpret_cast<void**>(&engine));
  if (FAILED(hr)) {
    *why = "cannot create the engine: " + HexCode(hr);
    return nullptr;
  }
  // The progress the front end would show is dropped here.
  EngineEventSink* events = EngineEventSink::Create([](DISPID, int32_t) {});
  hr = events == nullptr ? E_OUTOFMEMORY : events->Advise(engine);
  if (FAILED(hr)) {
    if (events != nullptr) events->Release();
    engine->Release();
    *why = "cannot connect to the engine's events: " + HexCode(hr);
    return nullptr;
  }
  return std::make_unique<AutomationEngine>(engine, events);
}

}  // namespace bench
}  // namespace quorbix
