// What the bit source hands on: bits with their confidence, and gaps where
// the wave was lost for longer than a cycle or two.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace decoder::recovery {

// A confidence of 64 is a cycle right at its cluster's centre; 0 is one on
// the split between the two lengths.
constexpr int kCentreConfidence = 64;

struct BitEvent {
  bool gap = false;
  uint8_t value = 0;
  uint8_t confidence = 0;
  int64_t frame = 0;  // where it was decided
  // A gap: its length in frames, and the two cycle lengths around it.
  double gap_frames = 0;
  double short_frames = 0;
  double long_frames = 0;
};

// A short first-in first-out queue of events, fixed in size.
class EventQueue {
 public:
  // More than a block of frames can bring.
  static constexpr size_t kCapacity = 512;
  bool empty() const { return count_ == 0; }
  void Push(const BitEvent& e) {
    if (count_ == kCapacity) Pop();  // the oldest goes: nobody was reading
    items_[(first_ + count_++) % kCapacity] = e;
  }
  BitEvent Pop() {
    const BitEvent e = items_[first_];
    first_ = (first_ + 1) % kCapacity;
    --count_;
    return e;
  }
  void Clear() { first_ = count_ = 0; }

 private:
  std::array<BitEvent, kCapacity> items_{};
  size_t first_ = 0;
  size_t count_ = 0;
};

}  // namespace decoder::recovery
