// IEngine2's account of a build: what it passed over, by reason, and its cancel, through
// the vtable and through the type library's dispatch, as a front end and a script reach them.
#include <olectl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/interface/engine_fixture.h"

namespace quorbix {
namespace testing {
namespace {

class PassedOverInterfaceTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ASSERT_EQ(engine_->QueryInterface(IID_IEngine2, engine2_.outVoid()), S_OK);
  }
  void TearDown() override { engine2_.Reset(); }

  LONG PassedOverCount(LONG reason) {
    LONG count = -1;
    EXPECT_EQ(engine2_->PassedOver(reason, &count), S_OK) << reason;
    return count;
  }

  Com<IEngine2> engine2_;
};

TEST_F(PassedOverInterfaceTest, CountsByReasonOfTheLastBuild) {
  for (LONG reason = 0; reason < 7; ++reason) EXPECT_EQ(PassedOverCount(reason), 0) << reason;
  AddDocument("small.txt", "kept\r\n");
  AddDocument("large.txt", std::string(3 * 1024 * 1024 + 1, 'x'));
  ASSERT_EQ(IndexDocuments(), S_OK);
  EXPECT_EQ(IndexedFiles(), 1);
  EXPECT_EQ(PassedOverCount(1), 1);  // over the size limit
  EXPECT_EQ(PassedOverCount(0), 0);
  LONG count = 7;
  EXPECT_EQ(engine2_->PassedOver(7, &count), E_INVALIDARG);
  EXPECT_EQ(engine2_->PassedOver(-1, &count), E_INVALIDARG);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(engine2_->PassedOver(0, nullptr), E_POINTER);

  // The same through IEngine2's dispatch, by name, with the type library's parameters.
  LPOLESTR name = const_cast<LPOLESTR>(L"PassedOver");
  DISPID id = DISPID_UNKNOWN;
  ASSERT_EQ(engine2_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
  VARIANT reason;
  VariantInit(&reason);
  reason.vt = VT_I4;
  reason.lVal = 1;
  DISPPARAMS params = {&reason, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  ASSERT_EQ(engine2_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                             nullptr, nullptr),
            S_OK);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 1);
}

// A front end builds through an object of its own; the cancel comes through another one.
TEST_F(PassedOverInterfaceTest, CancelThroughAnotherObjectStopsTheBuildAndKeepsTheSavedIndex) {
  VARIANT_BOOL running = VARIANT_TRUE;
  ASSERT_EQ(engine2_->CancelBuild(&running), S_OK);
  EXPECT_EQ(running, VARIANT_FALSE);  // nothing to cancel
  for (int i = 0; i < 30; ++i) AddDocument("saved" + std::to_string(i) + ".txt", "saved\r\n");
  ASSERT_EQ(IndexDocuments(), S_OK);
  ASSERT_EQ(IndexedFiles(), 30);
  for (int i = 0; i < 30; ++i) AddDocument("newer" + std::to_string(i) + ".txt", "newer\r\n");

  Com<IEngine> other;
  ASSERT_EQ(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine,
                             other.outVoid()),
            S_OK);
  Com<IEngine2> canceller;
  ASSERT_EQ(other->QueryInterface(IID_IEngine2, canceller.outVoid()), S_OK);
  Com<IConnectionPointContainer> container;
  ASSERT_EQ(engine_->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
  Com<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IEngineEvents, point.out()), S_OK);
  bool cancelled = false;
  sink1_.OnEvent([&] {
    const EventCall& last = log_.back();
    if (!cancelled && last.dispid == kDispidOnFilesCompiled && last.value > 0) {
      VARIANT_BOOL was = VARIANT_FALSE;
      cancelled = SUCCEEDED(canceller->CancelBuild(&was)) && was == VARIANT_TRUE;
    }
  });
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink1_, &cookie), S_OK);
  EXPECT_EQ(IndexDocuments(), E_ABORT);
  point->Unadvise(cookie);
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(IndexedFiles(), 30);  // the saved index, loaded again
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
