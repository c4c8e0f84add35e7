// The sync mark that every block on tape follows: ten bytes, the countdown 9
// to 1 and a type byte, looked for in a window of the last 80 bits read.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>

namespace decoder {

// 80 bits: the oldest 16 in high, the newest 64 in low.
struct Bits80 {
  uint16_t high = 0;
  uint64_t low = 0;
  void Push(uint8_t bit) {
    high = static_cast<uint16_t>((high << 1) | (low >> 63));
    low = (low << 1) | bit;
  }
  bool operator==(const Bits80&) const = default;
  // How many of the 80 bits differ from other's.
  int Distance(const Bits80& other) const {
    return std::popcount(static_cast<uint16_t>(high ^ other.high)) + std::popcount(low ^ other.low);
  }
};

// The mark before a block of type.
inline Bits80 SyncPattern(uint8_t type) {
  Bits80 pattern;
  for (const int byte : {9, 8, 7, 6, 5, 4, 3, 2, 1, int{type}}) {
    for (int i = 7; i >= 0; --i) pattern.Push(static_cast<uint8_t>((byte >> i) & 1));
  }
  return pattern;
}

}  // namespace decoder
