// The form of the image's CRC: its polynomial, and the byte order the tape
// sends its values in.
#pragma once

#include <cstdint>

namespace decoder::detail {

constexpr uint32_t kCrcPolynomial = 0x04C11DB7;

// A value with its four bytes in the other order: a CRC register in the
// tape's order, and back.
constexpr uint32_t ReverseBytes(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

}  // namespace decoder::detail
