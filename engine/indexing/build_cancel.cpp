#include "engine/indexing/build_cancel.h"

#include <mutex>

namespace quorbix {

namespace {

std::mutex g_runningLock;
BuildCancel* g_running = nullptr;  // guarded by g_runningLock

}  // namespace

BuildCancel::BuildCancel() {
  std::lock_guard<std::mutex> hold(g_runningLock);
  next_ = g_running;
  g_running = this;
}

BuildCancel::~BuildCancel() {
  std::lock_guard<std::mutex> hold(g_runningLock);
  for (BuildCancel** link = &g_running; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

bool BuildCancel::CancelAll() {
  std::lock_guard<std::mutex> hold(g_runningLock);
  for (BuildCancel* build = g_running; build != nullptr; build = build->next_) {
    build->requested_.store(true, std::memory_order_relaxed);
  }
  return g_running != nullptr;
}

}  // namespace quorbix
