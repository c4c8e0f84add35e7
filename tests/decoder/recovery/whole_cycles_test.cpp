// Cycles decided again from the wave over them: a reading whose crossing
// inside a pair of cycles moved (a short and a long read the other way
// round, a long one read as two short) is put right where the wave over the
// pair shows it, and the rest of the reading stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "decoder/recovery/whole_cycles.h"

namespace {

using decoder::recovery::DecideWholeCycles;
using decoder::recovery::KeptWave;
using decoder::recovery::SegmentRead;

constexpr int kShort = 16;
constexpr int kLong = 24;
constexpr size_t kBits = 400;

// A wave of one cycle per bit, lingering near zero at its crossings as the
// C64's does, with a cycle before the field; its true cycle ends.
KeptWave WaveOf(const std::vector<uint8_t>& bits) {
  KeptWave w;
  int64_t at = 0;
  const auto cycle = [&](int length) {
    for (int k = 0; k < length; ++k) {
      const double s = std::sin(2 * std::numbers::pi * k / length);
      w.frames.push_back(static_cast<int16_t>(8000 * s * s * s));
    }
    at += length;
    w.ends.push_back(at);
  };
  cycle(kShort);
  w.field = w.ends.size();
  for (const uint8_t b : bits) cycle(b ? kLong : kShort);
  return w;
}

TEST(WholeCycles, PutsAMovedMiddleCrossingRight) {
  std::mt19937 random(7);
  std::vector<uint8_t> bits(kBits);
  for (uint8_t& b : bits) b = random() & 1;
  const size_t at = 200;
  struct Case {
    const char* name;
    std::vector<uint8_t> sent;  // bits at and after `at`
    std::vector<uint8_t> read;
    std::vector<int64_t> ends;  // the reading's cycle ends there, from the pair's start
    uint8_t confidence;         // of the bits read wrongly
    // A gap of two bits (their two cycles lost) at this bit of the reading,
    // and where it is once decided; 0 none.
    size_t gap = 0;
    size_t gap_decided = 0;
  };
  const Case cases[] = {
      {"a short and a long one read the other way round",
       {0, 1},
       {1, 0},
       {kLong, kShort + kLong},
       5},
      {"a long one read as two short", {1}, {0, 0}, {kLong / 2, kLong}, 40},
      {"the same after a gap", {0, 1}, {1, 0}, {kLong, kShort + kLong}, 5, 100, 100},
      {"the same before a gap", {1}, {0, 0}, {kLong / 2, kLong}, 40, 300, 299},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> sent = bits;
    std::copy(c.sent.begin(), c.sent.end(), sent.begin() + at);
    KeptWave wave = WaveOf(sent);
    SegmentRead read;
    read.size = static_cast<int32_t>(kBits / 8 - 3);
    read.complete = true;
    read.values = sent;
    read.confidence.assign(sent.size(), 64);
    // The reading as the moved crossing made it.
    read.values.erase(read.values.begin() + at, read.values.begin() + at + c.sent.size());
    read.values.insert(read.values.begin() + at, c.read.begin(), c.read.end());
    read.confidence.resize(read.values.size(), 64);
    std::fill_n(read.confidence.begin() + at, c.read.size(), c.confidence);
    const size_t e = wave.field + at;
    const int64_t start = wave.ends[e - 1];
    wave.ends.erase(wave.ends.begin() + e, wave.ends.begin() + e + c.sent.size());
    for (size_t k = 0; k < c.ends.size(); ++k) {
      wave.ends.insert(wave.ends.begin() + e + k, start + c.ends[k]);
    }
    if (c.gap) {
      read.gaps.push_back({.bit = c.gap, .filled = 2});
      std::fill_n(read.confidence.begin() + static_cast<ptrdiff_t>(c.gap), 2, 0);
      const auto lost = wave.ends.begin() + static_cast<ptrdiff_t>(wave.field + c.gap);
      *wave.ends.erase(lost) = -1;
    }
    const auto decided = DecideWholeCycles(read, wave);
    ASSERT_TRUE(decided.has_value());
    EXPECT_EQ(decided->values, sent);
    if (c.gap) {
      EXPECT_EQ(decided->gaps.at(0).bit, c.gap_decided);
    }
  }
  // A reading the wave agrees with is left as it is.
  SegmentRead right;
  right.size = static_cast<int32_t>(kBits / 8 - 3);
  right.values = bits;
  right.confidence.assign(bits.size(), 64);
  EXPECT_FALSE(DecideWholeCycles(right, WaveOf(bits)).has_value());
}

}  // namespace
