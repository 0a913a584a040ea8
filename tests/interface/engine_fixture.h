// A fresh engine object created through the component services, with its index directory
// and a folder of documents in temporary folders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/interface/com_test_support.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace testing {

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                               engine_.outVoid()),
              S_OK);
  }

  void AddDocument(const std::string& name, const std::string& bytes) {
    ASSERT_TRUE(WriteFileBytes(documents_.File(name), bytes));
  }
  // Rebuilds the index from the documents folder alone, for the document types of doctypes
  // (text documents unless given).
  HRESULT IndexDocuments(LONG doctypes = 1) {
    Bstr path(Widen(documents_.Path()).c_str());
    engine_->ResetIndexPath();
    const HRESULT hr = engine_->AddIndexPath(path.get());
    return FAILED(hr) ? hr : engine_->index(doctypes);
  }
  LONG IndexedFiles() {
    LONG files = -1;
    return SUCCEEDED(engine_->get_NoOfIndexedFiles(&files)) ? files : -1;
  }

  Apartment apartment_;
  ScopedIndexDirectory indexDirectory_;
  ScopedTempDir documents_;
  // Sinks outlive the engine, which may still hold them when a test ends.
  std::vector<EventCall> log_;
  EventSink sink1_{1, &log_};
  EventSink sink2_{2, &log_};
  Com<IEngine> engine_;
};

}  // namespace testing
}  // namespace quorbix
