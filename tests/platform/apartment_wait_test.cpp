#ifdef _WIN32

#include "engine/platform/apartment_wait.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstring>
#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/indexing/read_ahead.h"
#include "engine/platform/env.h"
#include "engine/platform/thread_group.h"
#include "engine/search/presence_check.h"
#include "engine/store/sharing_retry.h"
#include "tests/support/test_env.h"

namespace quorbix {
namespace {

constexpr UINT kSent = WM_APP + 1;
constexpr UINT kPosted = WM_APP + 2;
// Long enough for any wait that dispatches; one that does not lets the sender give up.
constexpr UINT kSendBoundMs = 3000;
std::atomic<int> g_sentHandled{0};

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSent) {
    ++g_sentHandled;
    return 42;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// The test's thread as a client's: a single-threaded apartment with a window, which other
// threads send messages to while the thread waits in the engine.
class ApartmentWaitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    windowClass_.lpfnWndProc = RecordingProcedure;
    windowClass_.hInstance = GetModuleHandleW(nullptr);
    windowClass_.lpszClassName = L"QuorbixApartmentWaitTest";
    RegisterClassW(&windowClass_);
    window_ = CreateWindowW(windowClass_.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                            nullptr, windowClass_.hInstance, nullptr);
    ASSERT_NE(window_, nullptr);
    windowThread_ = GetCurrentThreadId();
    g_sentHandled = 0;
  }
  void TearDown() override {
    if (window_ != nullptr) DestroyWindow(window_);
    UnregisterClassW(windowClass_.lpszClassName, windowClass_.hInstance);
    CoUninitialize();
  }

  // Sends the window a message from the calling thread and waits for its answer, within
  // the bound; true when it was answered. On the window's own thread the call is direct.
  bool SendAndWait() {
    DWORD_PTR answer = 0;
    if (GetCurrentThreadId() != windowThread_) ++sendsFromOthers_;
    const bool answered =
        SendMessageTimeoutW(window_, kSent, 0, 0, SMTO_NORMAL, kSendBoundMs, &answer) != 0 &&
        answer == 42;
    if (!answered) ++unanswered_;
    return answered;
  }

  WNDCLASSW windowClass_ = {};
  HWND window_ = nullptr;
  DWORD windowThread_ = 0;
  std::atomic<int> sendsFromOthers_{0};
  std::atomic<int> unanswered_{0};
};

// A message another thread sends is answered, and one posted to the thread stays for the
// client's own loop.
TEST_F(ApartmentWaitTest, SentMessagesAreAnsweredWhilePostedOnesStayQueued) {
  ASSERT_TRUE(PostMessageW(window_, kPosted, 0, 0));
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    SendAndWait();
    sent = true;
  });
  // Bounded: a wait that dispatches nothing would end here after the send's bound.
  for (int i = 0; i < 3000 && !sent; ++i) {
    DispatchApartmentMessages();
    Sleep(10);
  }
  sender.join();
  EXPECT_EQ(g_sentHandled.load(), 1);
  EXPECT_EQ(unanswered_.load(), 0);
  MSG message;
  EXPECT_TRUE(PeekMessageW(&message, window_, kPosted, kPosted, PM_REMOVE));
}

// The retry of a file that another program holds pauses between its tries: the attempt
// here keeps failing as a held file does until the message sent meanwhile is answered.
TEST_F(ApartmentWaitTest, TheSharingRetryAnswersWhatIsSentBetweenItsTries) {
  std::atomic<bool> sending{false};
  std::thread sender([&] {
    sending = true;
    SendAndWait();
  });
  while (!sending) Sleep(1);
  const bool done = RetryWhileShared(
      [] {
        if (g_sentHandled > 0) return true;
        errno = EACCES;
        return false;
      },
      [] { return true; });
  sender.join();
  EXPECT_TRUE(done);
  EXPECT_EQ(unanswered_.load(), 0);
}

// Threads whose work waits for an answer from the joining thread's apartment end.
TEST_F(ApartmentWaitTest, AThreadGroupIsJoinedAnsweringWhatItsThreadsSend) {
  ThreadGroup group;
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(group.Start([this] { SendAndWait(); }));
  group.JoinAll();
  EXPECT_EQ(g_sentHandled.load(), 3);
  EXPECT_EQ(unanswered_.load(), 0);
}

// The existence check, on the client's thread, waits for the threads that ask each drive
// and for those that ask about the paths: an environment whose queries send the client's
// window a message (as a shell extension or a network provider may) is answered.
class SendingEnv : public EnvWrapper {
 public:
  explicit SendingEnv(std::function<bool()> send)
      : EnvWrapper(Env::Default()), send_(std::move(send)) {}
  bool DriveAnswers(const char* root, uint32_t withinMs) override {
    send_();
    return Target()->DriveAnswers(root, withinMs);
  }
  PathProbe ProbePath(const char* path) override {
    send_();
    return Target()->ProbePath(path);
  }

 private:
  std::function<bool()> send_;
};

// A build stopped while a worker reading ahead waits inside a read for the client's thread
// (a file system filter or a network provider that calls back into it): the stop answers.
class SendingOpenEnv : public EnvWrapper {
 public:
  explicit SendingOpenEnv(std::function<bool()> send)
      : EnvWrapper(Env::Default()), send_(std::move(send)) {}
  FILE* OpenStream(const char* path, const char* mode) override {
    ++opening_;
    send_();
    return Target()->OpenStream(path, mode);
  }
  File* OpenFile(const char* path, FileMode mode) override {
    ++opening_;
    send_();
    return Target()->OpenFile(path, mode);
  }
  int Opening() const { return opening_; }

 private:
  std::function<bool()> send_;
  std::atomic<int> opening_{0};
};

TEST_F(ApartmentWaitTest, AStoppedReadAheadAnswersWhatItsWorkersSend) {
  testing::ScopedTempDir docs;
  const std::string path = docs.File("note.txt");
  ASSERT_TRUE(testing::WriteFileBytes(path, "alpha beta\r\n"));
  SendingOpenEnv env([this] { return SendAndWait(); });
  {
    ReadAhead ahead(&env);
    ASSERT_TRUE(ahead.Start(2));
    ScratchRecord record = {};
    ASSERT_LT(path.size(), sizeof(record.path));
    memcpy(record.path, path.c_str(), path.size() + 1);
    record.findData.nFileSizeLow = 12;
    ahead.Queue(record, true, true, kTextDocument);
    // Not dispatching here: the worker's message waits for the stop that follows.
    for (int i = 0; i < 3000 && env.Opening() == 0; ++i) Sleep(1);
    ASSERT_EQ(env.Opening(), 1);
  }  // stopped with the document still being read
  EXPECT_EQ(sendsFromOthers_.load(), 1);
  EXPECT_EQ(g_sentHandled.load(), 1);
  EXPECT_EQ(unanswered_.load(), 0);
}

TEST_F(ApartmentWaitTest, TheExistenceCheckAnswersWhatItsThreadsSend) {
  testing::ScopedTempDir docs;
  // Enough paths for the check to take helper threads where the machine has processors.
  std::vector<std::string> paths;
  for (int i = 0; i < 400; ++i) paths.push_back(docs.File("doc" + std::to_string(i) + ".txt"));
  ASSERT_TRUE(testing::WriteFileBytes(paths[0], "x"));
  std::vector<const char*> asked;
  for (const std::string& path : paths) asked.push_back(path.c_str());
  // A few sends from the other threads are enough, and bound the time that a wait without
  // dispatching costs before it fails.
  SendingEnv env([this] {
    return GetCurrentThreadId() == windowThread_ || sendsFromOthers_ >= 8 || SendAndWait();
  });
  std::vector<bool> exists;
  PresenceCheck(&env).Check(asked, &exists);
  ASSERT_EQ(exists.size(), paths.size());
  EXPECT_TRUE(exists[0]);
  EXPECT_FALSE(exists[1]);
  EXPECT_GT(sendsFromOthers_.load(), 0);  // the drive was asked on a thread of its own
  EXPECT_EQ(unanswered_.load(), 0);
}

}  // namespace
}  // namespace quorbix

#endif  // _WIN32
