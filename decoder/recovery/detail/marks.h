// What recovery recognises with a few bits wrong: sync marks and the
// header's name.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

namespace decoder::recovery {

// The last 80 bits read: the oldest 16 in high, the newest 64 in low.
struct Window80 {
  uint16_t high = 0;
  uint64_t low = 0;
  void Push(uint8_t bit) {
    high = static_cast<uint16_t>((high << 1) | (low >> 63));
    low = (low << 1) | bit;
  }
  int Distance(const Window80& o) const {
    return std::popcount(static_cast<uint16_t>(high ^ o.high)) + std::popcount(low ^ o.low);
  }
};

// The mark before a block: the countdown 9 to 1 and the type byte.
Window80 SyncMark(uint8_t type);
// A mark of the countdown with at most a few bits wrong, and its type byte
// exact (the types 0 and 2 differ in one bit); the wrong bits, or -1.
int MarkWrongBits(const Window80& window, const Window80& mark);

// The header's name field against "RUZ_VOLUME_", a digit 1 to 3 and four
// spaces. The digit must be right or one bit from exactly one of the three.
struct NameMatch {
  bool valid = false;
  int segment = 0;     // 1 to 3
  int wrong_bits = 0;  // in the whole name field
};
NameMatch MatchVolumeName(const std::array<uint8_t, 32>& header);
// Puts the name of segment into the header's name field.
void PutVolumeName(std::array<uint8_t, 32>& header, int segment);
// A header whose name is valid and whose size fits the segment buffer.
bool HeaderValid(const std::array<uint8_t, 32>& header);

}  // namespace decoder::recovery
