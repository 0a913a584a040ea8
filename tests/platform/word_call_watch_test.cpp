#ifdef _WIN32

#include "engine/platform/word_call_watch_win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorbix {
namespace {

// Plays a server that answers only when cancelled (or ended): the call waits on answered.
class HungServer : public CallWatchActions {
 public:
  HungServer() : answered_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
  ~HungServer() override { CloseHandle(answered_); }

  void Cancel(DWORD threadId) override {
    cancelledThreads.push_back(threadId);
    if (answersCancel) SetEvent(answered_);
  }
  void EndServer() override {
    ++ends;
    SetEvent(answered_);
  }
  // The watched call: returns once the watch has acted, or after a minute at most.
  bool Wait() { return WaitForSingleObject(answered_, 60000) == WAIT_OBJECT_0; }

  bool answersCancel = true;
  std::vector<DWORD> cancelledThreads;
  int ends = 0;

 private:
  HANDLE answered_;
};

TEST(CallWatchTest, CallThatOverrunsIsCancelledOnItsThreadAndItsServerEndedIfItStaysHung) {
  const struct {
    bool answersCancel;
    int ends;
  } cases[] = {{true, 0}, {false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answersCancel);
    HungServer server;
    server.answersCancel = c.answersCancel;
    {
      CallWatch watch(&server, 20, 200);
      ASSERT_TRUE(watch.watching());
      watch.Begin();
      EXPECT_TRUE(server.Wait());
      EXPECT_TRUE(watch.End());
    }
    ASSERT_EQ(server.cancelledThreads.size(), 1u);  // once, however long it stays hung
    EXPECT_EQ(server.cancelledThreads[0], GetCurrentThreadId());
    EXPECT_EQ(server.ends, c.ends);
  }
}

TEST(CallWatchTest, CallsThatReturnInTimeAreLeftAlone) {
  HungServer server;
  {
    CallWatch watch(&server, 60000, 90000);
    for (int i = 0; i < 100; ++i) {
      watch.Begin();
      EXPECT_FALSE(watch.End());
    }
  }
  EXPECT_TRUE(server.cancelledThreads.empty());
  EXPECT_EQ(server.ends, 0);
}

TEST(CallWatchTest, WatchBetweenCallsDoesNothingHoweverLongItWaits) {
  HungServer server;
  {
    CallWatch watch(&server, 1, 2);
    watch.Begin();
    watch.End();
    Sleep(50);  // many times both bounds, with no call running
  }
  EXPECT_TRUE(server.cancelledThreads.empty());
  EXPECT_EQ(server.ends, 0);
}

}  // namespace
}  // namespace quorbix

#endif  // _WIN32
