// Sync marks and header names taken with a few wrong bits.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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

// The mark of type 2 as text, bit 0 its first bit.
std::string MarkText() {
  std::string t;
  for (const int byte : {9, 8, 7, 6, 5, 4, 3, 2, 1, 2}) {
    for (int i = 7; i >= 0; --i) t += static_cast<char>('0' + ((byte >> i) & 1));
  }
  return t;
}

TEST(SyncMarks, AreTakenWithOneSlippedBitAfterACleanLeader) {
  const std::string mark = MarkText();
  const decoder::recovery::SlippedMark slip(SyncPattern(2));
  const std::string doubled = mark.substr(1, 40) + "1" + mark.substr(41);
  std::string three_wrong = doubled;
  for (const size_t at : {10, 20, 30}) three_wrong.at(at) ^= 1;
  struct Case {
    std::string read;  // the bits read, the last 80 the window
    bool taken;
  } cases[] = {
      {std::string(64, '0') + "0" + mark.substr(0, 20) + mark.substr(21), true},  // a bit lost
      {std::string(64, '0') + doubled, true},                                     // one too many
      // A long cycle read as two short ones: the 1 of the 3 read as 00.
      {std::string(64, '0') + mark.substr(1, 54) + "00" + mark.substr(56), true},
      {std::string(64, '0') + three_wrong, false},
      {std::string(64, '0') + "0" + mark.substr(0, 75) + mark.substr(76),
       false},  // in the type byte
      {std::string(30, '0') + "11111" + std::string(29, '0') + "0" + mark.substr(0, 20) +
           mark.substr(21),
       false},  // after no leader
      {std::string(64, '0') + "00" + mark.substr(0, 20) + mark.substr(21, 19) + mark.substr(41),
       false},  // two bits lost
  };
  for (const Case& c : cases) {
    Bits80 window;
    uint64_t before = 0;
    for (const char bit : c.read) {
      before = (before << 1) | static_cast<uint64_t>(window.high >> 15);
      window.Push(static_cast<uint8_t>(bit - '0'));
    }
    EXPECT_EQ(slip.Matches(window, before), c.taken) << c.read;
  }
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

// The next block's watch fed in runs, as the quick reading feeds it, fires
// where it fires bit by bit: runs of up to 130 bits, each cut after a bit
// that makes the mark's last byte.
TEST(LeaderMarkWatch, TakesARunAsItTakesItsBits) {
  std::mt19937 random(3);
  std::vector<uint8_t> bits;
  const Bits80 mark = SyncPattern(2);
  for (int block = 0; block < 40; ++block) {
    for (int i = 0; i < static_cast<int>(random() % 300); ++i) bits.push_back(random() % 2);
    const int leader = 40 + static_cast<int>(random() % 60);
    for (int i = 0; i < leader; ++i) bits.push_back(random() % 40 == 0);
    for (int i = 79; i >= 0; --i) {
      const uint64_t bit = i < 64 ? mark.low >> i : mark.high >> (i - 64);
      bits.push_back(static_cast<uint8_t>((bit & 1) ^ (random() % 30 == 0)));
    }
  }
  decoder::recovery::LeaderMarkWatch one, runs;
  std::vector<size_t> fired_one, fired_runs;
  for (size_t i = 0; i < bits.size(); ++i) {
    if (one.Take(bits[i])) fired_one.push_back(i);
  }
  unsigned last = 0;
  size_t start = 0;
  size_t most = 1 + random() % 130;
  for (size_t i = 0; i < bits.size(); ++i) {
    last = (last << 1 | bits[i]) & 0xFF;
    if (last != runs.LastByte() && i + 1 - start < most && i + 1 < bits.size()) continue;
    if (runs.TakeRun(bits.data() + start, i + 1 - start)) fired_runs.push_back(i);
    start = i + 1;
    most = 1 + random() % 130;
  }
  EXPECT_GT(fired_one.size(), 10u);
  EXPECT_EQ(fired_runs, fired_one);
}
