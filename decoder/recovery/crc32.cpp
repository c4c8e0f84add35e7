// The CRC register by table, and joining two registers.
#include "decoder/recovery/crc32.h"

#include <array>

#include "decoder/tape/crc_form.h"

namespace decoder::recovery {

namespace {

using decoder::CrcByteStep;
using decoder::TimesX;

// Eight bytes at a time: slices[k][i] is byte i, k bytes up from the lowest
// of the register, after 32 more bits have gone through. The register's
// bytes take slices 4 to 7 (64 bits go through), the first four bytes that
// come in slices 0 to 3, the last four none.
constexpr std::array<std::array<uint32_t, 256>, 8> MakeSlices() {
  std::array<std::array<uint32_t, 256>, 8> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t r = i;
    for (int k = 0; k < 4; ++k) r = CrcByteStep(r, 0);  // i times x^32
    for (size_t k = 0; k < 8; ++k, r = CrcByteStep(r, 0)) t[k][i] = r;
  }
  return t;
}

constexpr std::array<std::array<uint32_t, 256>, 8> kSlices = MakeSlices();

uint32_t Word(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | p[3];
}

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
  const uint8_t* p = bytes.data();
  const uint8_t* const end = p + bytes.size();
  for (; end - p >= 8; p += 8) {
    const uint32_t high = Word(p);
    reg = kSlices[7][reg >> 24] ^ kSlices[6][(reg >> 16) & 0xFF] ^ kSlices[5][(reg >> 8) & 0xFF] ^
          kSlices[4][reg & 0xFF] ^ kSlices[3][high >> 24] ^ kSlices[2][(high >> 16) & 0xFF] ^
          kSlices[1][(high >> 8) & 0xFF] ^ kSlices[0][high & 0xFF] ^ Word(p + 4);
  }
  for (; p < end; ++p) reg = CrcByteStep(reg, *p);
  return reg;
}

uint32_t CrcShift(size_t bytes) {
  return PowerOfX(8 * static_cast<uint64_t>(bytes));
}

uint32_t CrcJoin(uint32_t a, uint32_t b, uint32_t b_shift) {
  return Multiply(a, b_shift) ^ b;
}

}  // namespace decoder::recovery
