// The tick source and the real clock's ticks.
#include "platform/ticks.h"

#include <cmath>
#include <ctime>

namespace platform {

std::function<void()> TickSource::InstallHandler(std::function<void()> handler) {
  std::lock_guard lock(handler_mutex_);
  std::swap(handler_, handler);
  return handler;
}

void TickSource::Advance() {
  count_.fetch_add(1, std::memory_order_relaxed);
  std::lock_guard lock(handler_mutex_);
  if (handler_) handler_();
}

std::chrono::nanoseconds TickTime(uint64_t n) {
  return std::chrono::nanoseconds(static_cast<int64_t>(std::llround(n * 1e9 / kTicksPerSecond)));
}

namespace {

uint32_t TicksSinceMidnight() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  return static_cast<uint32_t>(seconds * kTicksPerSecond);
}

}  // namespace

RealTicks::RealTicks() : TickSource(TicksSinceMidnight()), thread_([this] { Run(); }) {}

RealTicks::~RealTicks() {
  {
    std::lock_guard lock(stop_mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void RealTicks::Delay(std::chrono::milliseconds ms) {
  std::this_thread::sleep_for(ms);
}

void RealTicks::Run() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock lock(stop_mutex_);
  for (uint64_t n = 1;; ++n) {
    if (wake_.wait_until(lock, start + TickTime(n), [this] { return stop_; })) return;
    lock.unlock();
    Advance();
    lock.lock();
  }
}

}  // namespace platform
