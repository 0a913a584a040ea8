#include "engine/platform/thread_group.h"

#include <chrono>
#include <exception>
#include <utility>

#include "engine/platform/apartment_wait.h"

namespace quorbix {

ThreadGroup::~ThreadGroup() { JoinAll(); }

bool ThreadGroup::Start(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ++running_;
  }
  try {
    threads_.emplace_back([this, work = std::move(work)]() {
      work();
      std::lock_guard<std::mutex> hold(mutex_);
      --running_;
      ended_.notify_all();
    });
    return true;
  } catch (const std::exception&) {
    // No thread (or no room to note it): the work was not handed over.
    std::lock_guard<std::mutex> hold(mutex_);
    --running_;
    return false;
  }
}

void ThreadGroup::JoinAll() {
  {
    std::unique_lock<std::mutex> hold(mutex_);
    while (!ended_.wait_for(hold, std::chrono::milliseconds(kPauseDispatchEveryMs),
                            [this] { return running_ == 0; })) {
      hold.unlock();
      DispatchApartmentMessages();
      hold.lock();
    }
  }
  // Each has left its work behind; what is left of it ends at once.
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
}

}  // namespace quorbix
