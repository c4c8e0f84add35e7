// The form of the image's CRC: its polynomial, and the byte order the tape
// sends its values in, and a byte through the register by table.
#pragma once

#include <array>
#include <cstdint>

namespace decoder {

constexpr uint32_t kCrcPolynomial = 0x04C11DB7;

// A value with its four bytes in the other order: a CRC register in the
// tape's order, and back.
constexpr uint32_t ReverseBytes(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// The register times x, reduced.
constexpr uint32_t TimesX(uint32_t r) {
  return (r << 1) ^ ((r & 0x80000000u) ? kCrcPolynomial : 0);
}

// What the top byte of the register adds once eight bits have gone through.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = TimesX(r);
    t[i] = r;
  }
  return t;
}

inline constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Eight more bits of the message through the register (in its own order, not
// the tape's): the byte comes in at the bottom, the top byte goes out reduced.
constexpr uint32_t CrcByteStep(uint32_t reg, uint8_t byte) {
  return ((reg << 8) | byte) ^ kCrcTable[reg >> 24];
}

}  // namespace decoder
