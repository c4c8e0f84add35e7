// What recovery recognises with a few bits wrong: sync marks and the
// header's name.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder/signal/sync_mark.h"

namespace decoder::recovery {

using decoder::Bits80;
using decoder::SyncPattern;

// A mark of the countdown with at most a few bits wrong, and its type byte
// exact (the types 0 and 2 differ in one bit); the wrong bits, or -1.
int MarkWrongBits(const Bits80& window, const Bits80& mark);

// A mark read with one bit slipped: one bit lost or one bit too many before
// its type byte, which must come exact, and at most a few bits wrong besides.
// Taken only after a clean leader, and only as far as the header after it
// proves.
class SlippedMark {
 public:
  explicit SlippedMark(const Bits80& mark);
  // True when window holds the mark with one slipped bit, and the 64 bits
  // before it (before) are leader with at most a few bits wrong.
  bool Matches(const Bits80& window, uint64_t before) const;

 private:
  Bits80 mark_;
  std::vector<Bits80> shapes_;  // the mark with each bit lost or doubled
};

// Watches the bits of a data field for a leader of 0 bits and a type-2 mark
// after it: the next block's header where the data went on. A cassette side
// that ended inside a segment leaves one, when the disk is written again on
// the next side.
class LeaderMarkWatch {
 public:
  // Takes the next bit; true when a mark after a leader has just ended. The
  // mark's last byte is compared first, here where the reading loops inline
  // it: it rules out nearly every bit.
  bool Take(uint8_t bit) {
    before_ = (before_ << 1) | static_cast<uint64_t>(window_.high >> 15);
    window_.Push(bit);
    ++bits_;
    return bits_ >= 80 + 64 && (window_.low & 0xFF) == (mark_.low & 0xFF) && Ended();
  }
  // The byte the last eight bits taken must make for Take to be true.
  uint8_t LastByte() const { return static_cast<uint8_t>(mark_.low & 0xFF); }
  // Takes the n bits at bits, as Take one by one would, where none but the
  // last can make LastByte(): what ReadBits stops at. True when the last
  // ends a mark after a leader.
  bool TakeRun(const uint8_t* bits, size_t n) {
    if (n == 0) return false;
    for (size_t done = 0; done + 1 < n;) {
      const size_t k = std::min<size_t>(n - 1 - done, 64);
      uint64_t w = 0;
      for (size_t i = 0; i < k; ++i) w = (w << 1) | bits[done + i];
      Shift(w, k);
      done += k;
    }
    return Take(bits[n - 1]);
  }
  // After a gap in the wave: the bits before it are no leader.
  void Reset() { *this = LeaderMarkWatch{}; }

 private:
  // Whether the window holds the mark after a leader, its last byte aside.
  bool Ended() const;
  // The 144 bits of before_ and the window moved on by k (1 to 64) bits, the
  // k lowest of w coming in, the oldest first.
  void Shift(uint64_t w, size_t k) {
    const uint64_t high = window_.high, low = window_.low;
    // The window's k oldest bits, which move into before_.
    const uint64_t out = k <= 16 ? high >> (16 - k) : (high << (k - 16)) | (low >> (80 - k));
    before_ = (k == 64 ? 0 : before_ << k) | out;
    window_.high = static_cast<uint16_t>((k == 64 ? 0 : high << k) | (low >> (64 - k)));
    window_.low = (k == 64 ? 0 : low << k) | w;
    bits_ += k;
  }
  Bits80 mark_ = SyncPattern(2);
  Bits80 window_;
  uint64_t before_ = 0;  // the 64 bits before the window
  size_t bits_ = 0;
};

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
