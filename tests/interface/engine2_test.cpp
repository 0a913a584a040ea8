// IEngine2's account of a build: what it passed over, by reason, and its cancel, through
// the vtable and through the type library's dispatch, as a front end and a script reach them.
#include <olectl.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/interface/engine_fixture.h"

namespace quorbix {
namespace testing {
namespace {

// What an object of another thread, in an apartment of its own, tells of the folder being
// scanned, through the vtable and through dispatch by name.
struct ScanFolderAnswer {
  HRESULT early = E_FAIL;
  HRESULT late = E_FAIL;
  std::wstring earlyFolder;
  std::wstring lateFolder;
  VARTYPE lateType = VT_EMPTY;
};

ScanFolderAnswer AskScanFolderOnAnotherThread() {
  ScanFolderAnswer answer;
  std::thread asker([&answer] {
    Apartment apartment;
    Com<IEngine2> engine2;
    if (FAILED(CoCreateInstance(CLSID_Engine, nullptr, CLSCTX_INPROC_SERVER, IID_IEngine2,
                                engine2.outVoid()))) {
      return;
    }
    Bstr folder;
    answer.early = engine2->get_ScanFolder(folder.out());
    answer.earlyFolder = folder.str();
    LPOLESTR name = const_cast<LPOLESTR>(L"ScanFolder");
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(engine2->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id))) return;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    answer.late = engine2->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                  &result, nullptr, nullptr);
    answer.lateType = result.vt;
    if (result.vt == VT_BSTR) answer.lateFolder = Bstr(result.bstrVal).str();
    VariantClear(&result);
  });
  asker.join();
  return answer;
}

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
  for (LONG reason = 0; reason < 8; ++reason) EXPECT_EQ(PassedOverCount(reason), 0) << reason;
  AddDocument("small.txt", "kept\r\n");
  AddDocument("large.txt", std::string(3 * 1024 * 1024 + 1, 'x'));
  ASSERT_EQ(IndexDocuments(), S_OK);
  EXPECT_EQ(IndexedFiles(), 1);
  EXPECT_EQ(PassedOverCount(1), 1);  // over the size limit
  EXPECT_EQ(PassedOverCount(0), 0);
  EXPECT_EQ(PassedOverCount(7), 0);  // nothing unread
  LONG count = 8;
  EXPECT_EQ(engine2_->PassedOver(8, &count), E_INVALIDARG);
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

// A front end asks its own object, on its own thread, while another object builds.
TEST_F(PassedOverInterfaceTest, AnotherThreadsObjectTellsTheFolderBeingScanned) {
  EXPECT_EQ(engine2_->get_ScanFolder(nullptr), E_POINTER);
  const ScanFolderAnswer before = AskScanFolderOnAnotherThread();
  EXPECT_EQ(before.early, S_OK);
  EXPECT_EQ(before.earlyFolder, L"");
  EXPECT_EQ(before.late, S_OK);
  EXPECT_EQ(before.lateType, VT_BSTR);
  EXPECT_EQ(before.lateFolder, L"");

  // The scan tells the count found every ten documents: the tenth lies in the inner folder.
  ASSERT_TRUE(CreateDirectoryA(documents_.File("inner").c_str(), nullptr));
  for (int i = 0; i < 10; ++i) AddDocument("inner\\doc" + std::to_string(i) + ".txt", "words");
  ScanFolderAnswer during;
  bool asked = false;
  sink1_.OnEvent([&] {
    const EventCall& last = log_.back();
    if (!asked && last.dispid == kDispidOnFilesFound && last.value > 0) {
      asked = true;
      during = AskScanFolderOnAnotherThread();
    }
  });
  Com<IConnectionPointContainer> container;
  ASSERT_EQ(engine_->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
  Com<IConnectionPoint> point;
  ASSERT_EQ(container->FindConnectionPoint(DIID__IEngineEvents, point.out()), S_OK);
  DWORD cookie = 0;
  ASSERT_EQ(point->Advise(&sink1_, &cookie), S_OK);
  EXPECT_EQ(IndexDocuments(), S_OK);
  point->Unadvise(cookie);
  ASSERT_TRUE(asked);
  const std::wstring inner = Widen(documents_.File("inner"));
  EXPECT_EQ(during.early, S_OK);
  EXPECT_EQ(during.earlyFolder, inner);
  EXPECT_EQ(during.late, S_OK);
  EXPECT_EQ(during.lateFolder, inner);

  const ScanFolderAnswer after = AskScanFolderOnAnotherThread();
  EXPECT_EQ(after.earlyFolder, L"");
  EXPECT_EQ(after.lateFolder, L"");
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
