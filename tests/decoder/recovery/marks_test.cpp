// Sync marks and header names taken with a few wrong bits.
#include <gtest/gtest.h>

#include <string>

#include "decoder/recovery/marks.h"

namespace {

using decoder::recovery::Bits80;
using decoder::recovery::MarkWrongBits;
using decoder::recovery::MatchVolumeName;
using decoder::recovery::SyncPattern;

Bits80 Flipped(Bits80 w, std::initializer_list<int> bits) {
  for (const int b : bits) {
    if (b < 64) {
      w.low ^= uint64_t{1} << b;
    } else {
      w.high = static_cast<uint16_t>(w.high ^ (1u << (b - 64)));
    }
  }
  return w;
}

TEST(SyncMarks, AreTakenWithUpToFourWrongBitsButTheirTypeExact) {
  const Bits80 mark = SyncPattern(0);
  struct Case {
    std::initializer_list<int> flipped;  // bit 0 is the mark's last bit
    int wrong;
  } cases[] = {
      {{}, 0},   {{79}, 1}, {{8, 30, 50, 79}, 4}, {{8, 30, 50, 70, 79}, -1},
      {{1}, -1},  // the type byte: 2 for 0
      {{7}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkWrongBits(Flipped(mark, c.flipped), mark), c.wrong);
  EXPECT_EQ(MarkWrongBits(SyncPattern(2), mark), -1);
  EXPECT_EQ(MarkWrongBits(SyncPattern(2), SyncPattern(2)), 0);
}

std::array<uint8_t, 32> HeaderNamed(const std::string& name) {
  std::array<uint8_t, 32> h{};
  for (size_t i = 0; i < 16; ++i) h[6 + i] = i < name.size() ? static_cast<uint8_t>(name[i]) : ' ';
  return h;
}

TEST(VolumeNames, AreTakenWithAFewWrongBitsAndAnUnmistakableDigit) {
  struct Case {
    std::string name;
    bool valid;
    int segment;
    int wrong;
  } cases[] = {
      {"RUZ_VOLUME_1", true, 1, 0},      {"RUZ_VOLUME_3", true, 3, 0},
      {"RUZ_WOLUME_2", true, 2, 1},  // V (56) read as W (57)
      {"RUZ_VOLUME_2 \x01", true, 2, 2}, {"RUZ_VOLUME_\x32", true, 2, 0},
      {"RUZ_VOLUME_\x72", true, 2, 1},  // one bit from 2 alone
      {"RUZ_VOLUME_0", false, 0, 0},    // one bit from both 1 and 2
      {"RUZ_VOLUME_4", false, 0, 0},     {"GAMES", false, 0, 0},
      {"BUZ_WOLUMD_1~~~~", false, 1, 0},
  };
  for (const Case& c : cases) {
    const auto m = MatchVolumeName(HeaderNamed(c.name));
    EXPECT_EQ(m.valid, c.valid) << c.name;
    if (!c.valid) continue;
    EXPECT_EQ(m.segment, c.segment) << c.name;
    EXPECT_EQ(m.wrong_bits, c.wrong) << c.name;
  }
}

TEST(VolumeNames, AValidHeaderHasASizeThatFits) {
  std::array<uint8_t, 32> h = HeaderNamed("RUZ_VOLUME_1");
  h[1] = 0x00, h[2] = 0x10, h[3] = 0xEE, h[4] = 0x17;  // 0x1000 to 0x17EE
  EXPECT_TRUE(decoder::recovery::HeaderValid(h));
  h[4] = 0x0F;  // the end below the start
  EXPECT_FALSE(decoder::recovery::HeaderValid(h));
}

}  // namespace
