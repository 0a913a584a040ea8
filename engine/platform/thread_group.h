// Threads started together and joined together, by a thread that may hold a
// single-threaded apartment (the client's, during a search): while any of them still
// runs, the joining thread dispatches what is sent to it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quorbix {

class ThreadGroup {
 public:
  ThreadGroup() = default;
  // Joins every thread still running.
  ~ThreadGroup();
  ThreadGroup(const ThreadGroup&) = delete;
  ThreadGroup& operator=(const ThreadGroup&) = delete;

  // Runs work on a thread of its own; false, work not run, when no thread can be started.
  bool Start(std::function<void()> work);
  // Returns once every thread started has ended, dispatching the calling thread's
  // apartment messages meanwhile.
  void JoinAll();

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  size_t running_ = 0;  // under mutex_
  std::vector<std::thread> threads_;
};

}  // namespace quorbix
