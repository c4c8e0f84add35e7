// The table CRC of recovery against the bit-by-bit one of the image check.
#include <gtest/gtest.h>

#include <random>

#include "decoder/recovery/crc32.h"
#include "decoder/tape/tape.h"

namespace {

using decoder::recovery::CrcJoin;
using decoder::recovery::CrcRegister;
using decoder::recovery::CrcShift;
using decoder::recovery::ReverseBytes;

std::vector<uint8_t> Bytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(random());
  return v;
}

TEST(RecoveryCrc, IsTheImageChecksCrcByTable) {
  for (const size_t n : {0, 1, 4, 5, 7, 8, 9, 15, 16, 100, 4096, 4099}) {
    const std::vector<uint8_t> bytes = Bytes(n, static_cast<uint32_t>(n));
    uint32_t bitwise = 0;
    for (const uint8_t b : bytes) decoder::CrcAddByte(bitwise, b);
    EXPECT_EQ(ReverseBytes(CrcRegister(0, bytes)), bitwise) << n;
    // Going on from a register that is not 0.
    uint32_t from = ReverseBytes(0xDEADBEEF);
    for (const uint8_t b : bytes) decoder::CrcAddByte(from, b);
    EXPECT_EQ(ReverseBytes(CrcRegister(0xDEADBEEF, bytes)), from) << n;
  }
  const std::string digits = "123456789";
  EXPECT_EQ(CrcRegister(0, std::span(reinterpret_cast<const uint8_t*>(digits.data()), 9)),
            0xCCBD34E2u);
}

TEST(RecoveryCrc, JoinsTheRegistersOfTwoPieces) {
  const std::vector<uint8_t> a = Bytes(1000, 1), b = Bytes(777, 2);
  std::vector<uint8_t> both = a;
  both.insert(both.end(), b.begin(), b.end());
  EXPECT_EQ(CrcJoin(CrcRegister(0, a), CrcRegister(0, b), CrcShift(b.size())),
            CrcRegister(0, both));
  EXPECT_EQ(CrcJoin(CrcRegister(0, a), 0, CrcShift(0)), CrcRegister(0, a));
}

}  // namespace
