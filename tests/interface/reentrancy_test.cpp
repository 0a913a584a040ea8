// Event handlers that call back into the engine while index runs: the object outlives a
// handler that drops the client's last reference, and a nested build is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/interface/engine_fixture.h"

namespace quorbix {
namespace testing {
namespace {

class ReentrancyTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Com<IConnectionPointContainer> container;
    ASSERT_EQ(engine_->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
    Com<IConnectionPoint> point;
    ASSERT_EQ(container->FindConnectionPoint(DIID__IEngineEvents, point.out()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(&sink1_, &cookie), S_OK);
    // Only the engine holds the sink from here on.
  }

  // Runs action once, at the first OnFilesFound.
  void AtFirstFilesFound(std::function<void()> action) {
    sink1_.OnEvent([this, action, done = false]() mutable {
      if (done || log_.back().dispid != kDispidOnFilesFound) return;
      done = true;
      action();
    });
  }

  // The saved index as a fresh object loads it: its number of documents.
  LONG SavedDocuments() {
    Com<IEngine> reader;
    EXPECT_EQ(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                               reader.outVoid()),
              S_OK);
    if (!reader || FAILED(reader->init(VARIANT_TRUE))) return -1;
    LONG files = -1;
    reader->get_NoOfIndexedFiles(&files);
    return files;
  }

  LONG LastCompiledCount() const {
    for (auto call = log_.rbegin(); call != log_.rend(); ++call) {
      if (call->dispid == kDispidOnFilesCompiled) return call->value;
    }
    return -1;
  }
};

TEST_F(ReentrancyTest, HandlerReleasingTheLastReferenceLetsTheBuildFinish) {
  for (int i = 0; i < 3; ++i) AddDocument("d" + std::to_string(i) + ".txt", "kept words\r\n");
  EngineLibrary library;
  ASSERT_NE(library.canUnloadNow, nullptr);
  Bstr root(Widen(documents_.Path()).c_str());
  ASSERT_EQ(engine_->AddIndexPath(root.get()), S_OK);

  HRESULT unloadInHandler = E_FAIL;
  AtFirstFilesFound([&] {
    engine_.Reset();  // the client's only reference
    unloadInHandler = library.canUnloadNow();
  });
  IEngine* running = engine_.get();
  EXPECT_EQ(running->index(1), S_OK);

  EXPECT_EQ(unloadInHandler, S_FALSE) << "the object went while its build ran";
  EXPECT_EQ(LastCompiledCount(), 3);        // every event still came
  EXPECT_EQ(library.canUnloadNow(), S_OK);  // and the object went when index returned
  EXPECT_EQ(sink1_.refs(), 0u);
  EXPECT_EQ(SavedDocuments(), 3);
}

TEST_F(ReentrancyTest, NestedIndexIsRefusedAndTheRunningScanGoesOn) {
  // Ten files in a subfolder: the scan reports them while it is inside that folder.
  ASSERT_TRUE(CreateDirectoryA(documents_.File("sub").c_str(), nullptr));
  for (int i = 0; i < 10; ++i) AddDocument("sub\\s" + std::to_string(i) + ".txt", "inner\r\n");
  AddDocument("top.txt", "outer\r\n");

  HRESULT nested = S_OK;
  AtFirstFilesFound([&] { nested = engine_->index(1); });
  ASSERT_EQ(IndexDocuments(), S_OK);

  EXPECT_EQ(nested, E_ENGINE_BUSY);
  EXPECT_EQ(log_.front().value, 0);
  EXPECT_EQ(log_[1].dispid, kDispidOnFilesFound);
  EXPECT_EQ(log_[1].value, 10);
  EXPECT_EQ(LastCompiledCount(), 11);
  EXPECT_EQ(IndexedFiles(), 11);
  EXPECT_EQ(SavedDocuments(), 11);
  // Not one OnFilesCompiled(0) beyond the build's own opening one.
  int openings = 0;
  for (const EventCall& call : log_) {
    openings += call.dispid == kDispidOnFilesCompiled && call.value == 0 ? 1 : 0;
  }
  EXPECT_EQ(openings, 1);
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
