// The PC's timer tick: a counter advanced 1193182/65536 (about 18.2) times a
// second, read with one atomic load, with an optional handler run on each tick.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace platform {

constexpr double kTicksPerSecond = 1193182.0 / 65536.0;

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
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Ticks of a clock that moves only when the program waits: each Delay adds its
// milliseconds, so a test runs through tick waits at once and exactly.
class VirtualTicks : public TickSource {
 public:
  void Delay(std::chrono::milliseconds ms) override;
  // Moves the clock on by whole ticks.
  void AdvanceTicks(uint32_t ticks);
  int64_t elapsed_ms() const { return elapsed_us_ / 1000; }

 private:
  void MoveTo(int64_t us);
  int64_t elapsed_us_ = 0;
};

}  // namespace platform
