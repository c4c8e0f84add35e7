// The CRC register by table, and joining two registers.
#include "decoder/recovery/detail/crc32.h"

#include <array>

namespace decoder::recovery {

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7;

// The register times x, reduced.
constexpr uint32_t TimesX(uint32_t r) {
  return (r << 1) ^ ((r & 0x80000000u) ? kPolynomial : 0);
}

// What the top byte of the register adds once eight bits have gone through.
constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i << 24;
    for (int k = 0; k < 8; ++k) r = TimesX(r);
    t[i] = r;
  }
  return t;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

// a times b, reduced.
uint32_t Multiply(uint32_t a, uint32_t b) {
  uint32_t r = 0;
  for (int i = 31; i >= 0; --i) {
    r = TimesX(r);
    if ((b >> i) & 1) r ^= a;
  }
  return r;
}

// x to the power of bits, reduced.
uint32_t PowerOfX(uint64_t bits) {
  uint32_t result = 1;  // x^0
  uint32_t square = 2;  // x^1
  for (; bits != 0; bits >>= 1) {
    if (bits & 1) result = Multiply(result, square);
    square = Multiply(square, square);
  }
  return result;
}

}  // namespace

uint32_t CrcRegister(uint32_t reg, std::span<const uint8_t> bytes) {
  for (const uint8_t b : bytes) reg = ((reg << 8) | b) ^ kTable[reg >> 24];
  return reg;
}

uint32_t CrcJoin(uint32_t a, uint32_t b, size_t b_bytes) {
  return Multiply(a, PowerOfX(8 * static_cast<uint64_t>(b_bytes))) ^ b;
}

uint32_t TapeOrder(uint32_t reg) {
  return (reg >> 24) | ((reg >> 8) & 0xFF00) | ((reg << 8) & 0xFF0000) | (reg << 24);
}

}  // namespace decoder::recovery
