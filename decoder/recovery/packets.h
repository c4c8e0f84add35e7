// Walking a field's packets without expanding them: where each packet
// starts and how many image bytes come before it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "decoder/tape/tape.h"

namespace decoder::recovery {

// The packet at control byte p of a field that ends at end: where the next
// control byte is, count moved on by the bytes the packet expands to (those
// of a run whose byte is missing, none; a copy cut off by the end, as many
// as are there).
inline size_t NextPacket(uint8_t control, size_t p, size_t end, size_t& count) {
  const size_t n = control & 0x7F;
  if (control & 0x80) {
    ++p;
    if (p < end) count += n;
  } else {
    count += std::min(n, end - p - 1);
    p += n;
  }
  return p + 1;
}

// Where the packets of a field end and how many bytes they expand to,
// walking from control byte `from` with `count` bytes expanded before it;
// byte_at gives byte k of the field.
template <typename ByteAt>
std::pair<size_t, size_t> WalkPackets(const ByteAt& byte_at, size_t from, size_t count, size_t end,
                                      std::vector<size_t>* controls = nullptr,
                                      std::vector<size_t>* counts = nullptr) {
  size_t p = from;
  while (p < end && count < kImageSize) {
    if (controls) controls->push_back(p);
    if (counts) counts->push_back(count);
    p = NextPacket(byte_at(p), p, end, count);
  }
  return {p, count};
}

}  // namespace decoder::recovery
