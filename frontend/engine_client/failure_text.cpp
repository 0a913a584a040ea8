#include "frontend/engine_client/failure_text.h"

#include <cstdint>
#include <cstdio>

#include "frontend/ui/com_text.h"

namespace quorbix {

namespace {

// What the engine's own failure codes mean, for the failure message; also the engine
// missing, which the system's texts do not always word (Wine has none for it).
const char* EngineFailureText(HRESULT hr) {
  switch (hr) {
    case REGDB_E_CLASSNOTREG:
      return "The search engine is not registered on this computer. Register quorbix.dll "
             "(regsvr32 quorbix.dll) or install the program again.";
    case E_ENGINE_NO_MEMORY:
      return "The index could not obtain memory for a new block.";
    case E_ENGINE_NOT_OPEN:
      return "An index file is not open, or there is nothing to search.";
    case E_ENGINE_READ:
      return "A record of an index file could not be read.";
    case E_ENGINE_WRITE:
      return "A record of an index file could not be written.";
    case E_ENGINE_NOT_INITIALIZED:
      return "The search engine has not been initialised.";
    case E_ENGINE_NO_QUERY:
      return "The search received no query.";
    case E_ENGINE_WORD_NOT_FOUND:
      return "A search word is not in the index.";
    case E_ENGINE_OUTPUT:
      return "The result file could not be created.";
    case E_ENGINE_BUSY:
      return "Another index build is running.";
    default:
      return nullptr;
  }
}

std::string SystemFailureText(HRESULT hr) {
  char* system = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<char*>(&system), 0, nullptr);
  std::string text;
  if (length > 0 && system != nullptr) text.assign(system, length);
  if (system != nullptr) LocalFree(system);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text.empty() ? "Automation error" : text;
}

}  // namespace

std::string FailureDescription(HRESULT hr) {
  const char* engineText = EngineFailureText(hr);
  const std::string text = engineText != nullptr ? engineText : SystemFailureText(hr);
  char code[32];
  std::snprintf(code, sizeof(code), " (0x%08lX)", static_cast<unsigned long>(hr));
  return text + code;
}

std::string IndexFolder(IEngine* engine) {
  IEngine2* engine2 = nullptr;
  if (engine == nullptr ||
      FAILED(engine->QueryInterface(IID_IEngine2, reinterpret_cast<void**>(&engine2)))) {
    return "";
  }
  Bstr folder;
  const HRESULT hr = engine2->get_IndexFolder(folder.out());
  engine2->Release();
  return SUCCEEDED(hr) ? folder.Utf8() : "";
}

std::string IndexFailureMessage(HRESULT hr, const std::string& indexFolder,
                                const std::string& detail) {
  constexpr char kKept[] = "The index you had before is kept.";
  if (hr == E_ENGINE_WRITE && !detail.empty()) {
    return "The new index could not be saved in the folder " + indexFolder + ". " + detail +
           "\r\n\r\n" + kKept;
  }
  // S_FALSE: the engine saved only part of the index, which is no success for the user.
  if (hr == E_ENGINE_WRITE || hr == S_FALSE) {
    return "The new index could not be saved in the folder " + indexFolder +
           ". Quorbix keeps its index there, and this folder cannot be written to or the disk "
           "is full.\r\n\r\n" +
           kKept + " Make room on the disk, or make sure that you may write to this folder, "
           "then index again.";
  }
  if (hr == E_ENGINE_BUSY) {
    return std::string(
               "Another index build is running, in this or in another Quorbix program. Wait "
               "until it has finished, then start indexing again.\r\n\r\n") +
           kKept;
  }
  return "The index could not be built: " + FailureDescription(hr) + "\r\n\r\n" + kKept;
}

}  // namespace quorbix
