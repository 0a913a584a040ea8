// The connection point of _IEngineEvents and the events an index build fires.
#include <olectl.h>

#include <gtest/gtest.h>

#include <tuple>
#include <utility>

#include "tests/interface/engine_fixture.h"

namespace quorbix {
namespace testing {
namespace {

class EventsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Com<IConnectionPointContainer> container;
    ASSERT_EQ(engine_->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
    ASSERT_EQ(container->FindConnectionPoint(DIID__IEngineEvents, point_.out()), S_OK);
  }
  void TearDown() override { point_.Reset(); }

  // (sink, event, value) of every call logged so far; fails the test for a call that was
  // not made the way events are fired.
  std::vector<std::tuple<int, DISPID, LONG>> Logged() const {
    std::vector<std::tuple<int, DISPID, LONG>> calls;
    for (const EventCall& call : log_) {
      EXPECT_TRUE(call.wellFormed) << "sink " << call.sink << " event " << call.dispid;
      calls.emplace_back(call.sink, call.dispid, call.value);
    }
    return calls;
  }

  Com<IConnectionPoint> point_;
};

constexpr DISPID C = kDispidOnFilesCompiled;
constexpr DISPID F = kDispidOnFilesFound;
using Calls = std::vector<std::tuple<int, DISPID, LONG>>;

TEST_F(EventsTest, ConnectionPointBehavesAsTheStandardOne) {
  Com<IConnectionPointContainer> container;
  ASSERT_EQ(engine_->QueryInterface(IID_IConnectionPointContainer, container.outVoid()), S_OK);
  IConnectionPoint* other = reinterpret_cast<IConnectionPoint*>(1);
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, &other), CONNECT_E_NOCONNECTION);
  EXPECT_EQ(other, nullptr);
  IID iid = {};
  EXPECT_EQ(point_->GetConnectionInterface(&iid), S_OK);
  EXPECT_TRUE(IsEqualIID(iid, DIID__IEngineEvents));
  Com<IConnectionPointContainer> back;
  ASSERT_EQ(point_->GetConnectionPointContainer(back.out()), S_OK);
  EXPECT_EQ(back.get(), container.get());

  // The container lists exactly this point.
  Com<IEnumConnectionPoints> points;
  ASSERT_EQ(container->EnumConnectionPoints(points.out()), S_OK);
  IConnectionPoint* listed[2] = {};
  ULONG fetched = 0;
  EXPECT_EQ(points->Next(2, listed, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(listed[0], point_.get());
  listed[0]->Release();

  // Slots: cookies count from 1, a freed slot is used again first.
  EventSink third(3, &log_);
  EventSink dispatchOnly(4, &log_, false);
  DWORD cookie1 = 0, cookie2 = 0, cookie3 = 0, cookie4 = 7;
  ASSERT_EQ(point_->Advise(&sink1_, &cookie1), S_OK);
  ASSERT_EQ(point_->Advise(&sink2_, &cookie2), S_OK);
  EXPECT_EQ(cookie1, 1u);
  EXPECT_EQ(cookie2, 2u);
  EXPECT_EQ(point_->Advise(&dispatchOnly, &cookie4), CONNECT_E_CANNOTCONNECT);
  EXPECT_EQ(dispatchOnly.refs(), 0u);
  EXPECT_EQ(point_->Advise(nullptr, &cookie4), E_POINTER);

  Com<IEnumConnections> connections;
  ASSERT_EQ(point_->EnumConnections(connections.out()), S_OK);
  CONNECTDATA data[3] = {};
  ASSERT_EQ(connections->Next(3, data, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(&sink1_));
  EXPECT_EQ(data[0].dwCookie, 1u);
  EXPECT_EQ(data[1].pUnk, static_cast<IUnknown*>(&sink2_));
  EXPECT_EQ(data[1].dwCookie, 2u);
  data[0].pUnk->Release();
  data[1].pUnk->Release();
  connections.Reset();

  EXPECT_EQ(point_->Unadvise(cookie1), S_OK);
  EXPECT_EQ(sink1_.refs(), 0u);
  for (DWORD unknown : {cookie1, DWORD{0}, DWORD{3}, DWORD{99}}) {
    EXPECT_EQ(point_->Unadvise(unknown), CONNECT_E_NOCONNECTION) << unknown;
  }
  ASSERT_EQ(point_->Advise(&third, &cookie3), S_OK);
  EXPECT_EQ(cookie3, 1u);
  EXPECT_EQ(point_->Unadvise(cookie3), S_OK);
  EXPECT_EQ(point_->Unadvise(cookie2), S_OK);
  EXPECT_EQ(third.refs(), 0u);
  EXPECT_EQ(sink2_.refs(), 0u);
}

TEST_F(EventsTest, EmptyBuildReachesEverySinkInSlotOrder) {
  DWORD cookie = 0;
  ASSERT_EQ(point_->Advise(&sink1_, &cookie), S_OK);
  ASSERT_EQ(point_->Advise(&sink2_, &cookie), S_OK);

  ASSERT_EQ(engine_->index(1), S_OK);

  EXPECT_EQ(
      Logged(),
      (Calls{
          {1, C, 0}, {2, C, 0}, {1, F, 0}, {2, F, 0}, {1, C, 0}, {2, C, 0}, {1, C, 0}, {2, C, 0}}));
  EXPECT_EQ(IndexedFiles(), 0);
  // The sinks were held only for their calls.
  EXPECT_EQ(sink1_.refs(), 1u);
  EXPECT_EQ(sink2_.refs(), 1u);
}

TEST_F(EventsTest, BuildRunsTheSameWithoutSinks) {
  ASSERT_EQ(engine_->index(1), S_OK);
  EXPECT_EQ(IndexedFiles(), 0);
  AddDocument("a.txt", "one two\r\n");
  ASSERT_EQ(IndexDocuments(), S_OK);
  EXPECT_EQ(IndexedFiles(), 1);
}

TEST_F(EventsTest, FailingOrDisconnectingSinksDoNotStopTheOthers) {
  EventSink third(3, &log_);
  DWORD cookie1 = 0, cookie2 = 0, cookie3 = 0;
  ASSERT_EQ(point_->Advise(&sink1_, &cookie1), S_OK);
  ASSERT_EQ(point_->Advise(&sink2_, &cookie2), S_OK);
  ASSERT_EQ(point_->Advise(&third, &cookie3), S_OK);
  sink1_.FailWith(DISP_E_MEMBERNOTFOUND);
  // The second sink leaves from inside its first event.
  sink2_.OnEvent([&] {
    if (cookie2 != 0) {
      EXPECT_EQ(point_->Unadvise(cookie2), S_OK);
      cookie2 = 0;
    }
  });

  ASSERT_EQ(engine_->index(1), S_OK);

  EXPECT_EQ(Logged(), (Calls{{1, C, 0},
                             {2, C, 0},
                             {3, C, 0},
                             {1, F, 0},
                             {3, F, 0},
                             {1, C, 0},
                             {3, C, 0},
                             {1, C, 0},
                             {3, C, 0}}));
  EXPECT_EQ(sink2_.refs(), 0u);
  EXPECT_EQ(point_->Unadvise(cookie3), S_OK);
}

TEST_F(EventsTest, UnreadableDocumentCountsAsIndexedButNotAsCompiled) {
  AddDocument("a.txt", "apple\r\n");
  AddDocument("b.txt", "banana\r\n");
  AddDocument("c.txt", "cherry\r\n");
  AddDocument("d.txt", "held open by another without sharing, so the reader cannot open it\r\n");
  const HANDLE held = CreateFileW(Widen(documents_.File("d.txt")).c_str(), GENERIC_READ, 0,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  DWORD cookie = 0;
  ASSERT_EQ(point_->Advise(&sink1_, &cookie), S_OK);

  const HRESULT indexed = IndexDocuments();
  CloseHandle(held);
  ASSERT_EQ(indexed, S_OK);

  // Fewer than ten documents: one report of each kind from the build, framed by index's.
  EXPECT_EQ(Logged(), (Calls{{1, C, 0}, {1, F, 4}, {1, C, 3}, {1, C, 3}}));
  EXPECT_EQ(IndexedFiles(), 4);
}

}  // namespace
}  // namespace testing
}  // namespace quorbix
