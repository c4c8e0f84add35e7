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
    const uint8_t control = byte_at(p);
    const size_t n = control & 0x7F;
    if (control & 0x80) {
      ++p;
      if (p < end) count += n;
    } else {
      count += std::min(n, end - p - 1);
      p += n;
    }
    ++p;
  }
  return {p, count};
}

}  // namespace decoder::recovery
