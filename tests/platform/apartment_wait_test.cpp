#ifdef _WIN32

#include "engine/platform/apartment_wait.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <thread>

namespace quorbix {
namespace {

constexpr UINT kSent = WM_APP + 1;
constexpr UINT kPosted = WM_APP + 2;
std::atomic<int> g_sentHandled{0};

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSent) {
    ++g_sentHandled;
    return 42;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// A thread of a single-threaded apartment, as a client's, that only calls
// DispatchApartmentMessages while it waits: a message another thread sends it is answered,
// and one posted to it stays for the client's own loop.
TEST(ApartmentWaitTest, SentMessagesAreAnsweredWhilePostedOnesStayQueued) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = RecordingProcedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QuorbixApartmentWaitTest";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                              nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  g_sentHandled = 0;
  ASSERT_TRUE(PostMessageW(window, kPosted, 0, 0));
  DWORD_PTR answer = 0;
  std::atomic<bool> sent{false};
  std::thread sender([&] {
    SendMessageTimeoutW(window, kSent, 0, 0, SMTO_NORMAL, 30000, &answer);
    sent = true;
  });
  // Bounded: a wait that dispatches nothing would end here after half a minute.
  for (int i = 0; i < 3000 && !sent; ++i) {
    DispatchApartmentMessages();
    Sleep(10);
  }
  sender.join();
  EXPECT_EQ(g_sentHandled.load(), 1);
  EXPECT_EQ(answer, 42u);
  MSG message;
  EXPECT_TRUE(PeekMessageW(&message, window, kPosted, kPosted, PM_REMOVE));
  DestroyWindow(window);
  UnregisterClassW(windowClass.lpszClassName, windowClass.hInstance);
  CoUninitialize();
}

}  // namespace
}  // namespace quorbix

#endif  // _WIN32
