// The PC's timer tick: a counter advanced 1193182/65536 (about 18.2) times a
// second, read with one atomic load, with an optional handler run on each tick.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

// The moment at which tick n falls, counted from the clock's start.
std::chrono::nanoseconds TickTime(uint64_t n);

class TickSource {
 public:
  explicit TickSource(uint32_t start = 0) : count_(start) {}
  virtual ~TickSource() = default;
  // The tick count; its low 16 bits are what the BIOS data area holds.
  uint32_t Ticks() const noexcept { return count_.load(std::memory_order_relaxed); }
  // Pauses the caller for about this many milliseconds.
  virtual void Delay(std::chrono::milliseconds ms) = 0;
  // Runs handler on every tick from now on (an empty handler removes it) and
  // returns the one that ran before, for the new one to chain to. The handler
  // runs on the tick's own thread and must not block for long; installing
  // waits until a handler that is running has returned.
  std::function<void()> InstallHandler(std::function<void()> handler);

 protected:
  void Advance();

 private:
  std::atomic<uint32_t> count_{0};
  std::mutex handler_mutex_;
  std::function<void()> handler_;
};

// Ticks of the real clock. Like the BIOS count they start from the ticks
// since midnight, so the count is not 0 when a program starts.
class RealTicks : public TickSource {
 public:
  RealTicks();
  ~RealTicks() override;
  void Delay(std::chrono::milliseconds ms) override;

 private:
  void Run();
  // The tick thread waits on wake_ between ticks, so the destructor ends the
  // wait at once instead of sleeping out the rest of it.
  std::mutex stop_mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform
