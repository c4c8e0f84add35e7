// The crossing detector and the cycles of both polarities, on waves that
// tapesynth renders: the bits that come out, and the gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "decoder/recovery/crossings.h"
#include "decoder/recovery/cycles.h"
#include "tools/tapesynth/tapesynth.h"

namespace {

using decoder::recovery::BitEvent;
using decoder::recovery::CrossingDetector;
using decoder::recovery::CycleReader;
using decoder::recovery::EventQueue;

struct Frames : tapesynth::FrameSink {
  std::vector<float> v;
  void Take(std::span<const float> frames) override {
    v.insert(v.end(), frames.begin(), frames.end());
  }
};

// The frames through the detector and a reader of one polarity, a block at
// a time: every event in order.
std::vector<BitEvent> Events(const std::vector<float>& frames, CrossingDetector& detector,
                             CycleReader& reader) {
  std::vector<int32_t> wave;
  for (const float x : frames) wave.push_back(static_cast<int32_t>(std::lround(x * 65535)));
  EventQueue queue;
  std::vector<BitEvent> events;
  auto take = [&](const decoder::recovery::Crossing& c) {
    reader.Take(c, queue);
    while (!queue.empty()) events.push_back(queue.Pop());
  };
  for (size_t at = 0; at < wave.size(); at += CrossingDetector::kMaxFrames) {
    detector.Take(wave.data() + at, std::min(CrossingDetector::kMaxFrames, wave.size() - at), take);
  }
  return events;
}

// 400 0 bits as a leader, then bits: what the reader of one polarity makes
// of them, gaps as 2.
std::vector<int> Read(const std::vector<uint8_t>& bits, tapesynth::SignalOptions o, bool rising,
                      double* spread = nullptr) {
  tapesynth::TapeStretch stretch{std::vector<uint8_t>(400, 0), 0.05, {}};
  stretch.bits.insert(stretch.bits.end(), bits.begin(), bits.end());
  const tapesynth::Tape tape{{{}, 0.05, {}}, stretch};
  o.dropouts = tapesynth::TapeDropouts(tape, {});
  Frames f;
  tapesynth::Render(tapesynth::TapeCycles(tape, {}), o, f);
  const double short_frames = o.rate_hz * 363e-6;
  decoder::recovery::DetectorSettings ds;
  ds.average_frames = std::max(1, static_cast<int>(std::lround(0.4 * short_frames)));
  CrossingDetector detector(ds, o.rate_hz, short_frames * 1.5, 0);
  CycleReader reader(rising, {});
  std::vector<int> out;
  for (const BitEvent& e : Events(f.v, detector, reader)) out.push_back(e.gap ? 2 : e.value);
  if (spread) *spread = reader.spread();
  return out;
}

std::vector<uint8_t> RandomBits(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bits(n);
  for (uint8_t& b : bits) b = random() & 1;
  return bits;
}

// Whether the bits sent come out in a row (the last few aside, which the
// silence after them may cut short).
bool ReadsBack(const std::vector<int>& read, const std::vector<uint8_t>& bits) {
  const size_t n = bits.size() - 8;
  for (size_t at = 0; at + n <= read.size(); ++at) {
    if (std::equal(bits.begin(), bits.begin() + static_cast<ptrdiff_t>(n),
                   read.begin() + static_cast<ptrdiff_t>(at))) {
      return true;
    }
  }
  return false;
}

// Crossings straight into a reader of the recording's own polarity (or the
// other): what it makes of them, gaps as 2.
std::vector<int> ReadCrossings(const std::vector<decoder::recovery::Crossing>& crossings,
                               bool rising = true) {
  CycleReader reader(rising, {});
  EventQueue queue;
  std::vector<int> read;
  for (const decoder::recovery::Crossing& c : crossings) {
    reader.Take(c, queue);
    while (!queue.empty()) {
      const BitEvent e = queue.Pop();
      read.push_back(e.gap ? 2 : e.value);
    }
  }
  return read;
}

TEST(RecoveryCycles, ReadTheBitsOfEveryShapeInTheRightPolarity) {
  const std::vector<uint8_t> bits = RandomBits(3000, 7);
  struct Case {
    const char* what;
    tapesynth::WaveShape shape;
    bool invert;
    double noise;
    uint32_t rate;
  } cases[] = {
      {"smooth", tapesynth::WaveShape::kSmooth, false, 0, 44100},
      {"square", tapesynth::WaveShape::kSquare, false, 0, 44100},
      {"inverted square", tapesynth::WaveShape::kSquare, true, 0, 44100},
      {"noisy square", tapesynth::WaveShape::kSquare, false, 0.15, 44100},
      {"noisy smooth", tapesynth::WaveShape::kSmooth, false, 0.05, 44100},
      {"smooth at 8 kHz", tapesynth::WaveShape::kSmooth, false, 0, 8000},
  };
  for (const Case& c : cases) {
    tapesynth::SignalOptions o;
    o.shape = c.shape;
    o.invert = c.invert;
    o.noise = c.noise;
    o.rate_hz = c.rate;
    EXPECT_TRUE(ReadsBack(Read(bits, o, !c.invert), bits)) << c.what;
  }
}

TEST(RecoveryCycles, AnInvertedSquareWaveReadsBestInItsOwnPolarity) {
  // From its own polarity's crossings a square wave's cycles come whole;
  // from the other's, half of each cycle and half of the next.
  tapesynth::SignalOptions o;
  o.shape = tapesynth::WaveShape::kSquare;
  o.invert = true;
  o.noise = 0.05;
  const std::vector<uint8_t> bits = RandomBits(2000, 3);
  double own = 0, other = 0;
  EXPECT_TRUE(ReadsBack(Read(bits, o, false, &own), bits));
  Read(bits, o, true, &other);
  EXPECT_LT(1.5 * own, other);
}

TEST(RecoveryCycles, ADropoutBecomesAGapAsLongAsTheDropout) {
  tapesynth::SignalOptions o;
  std::vector<uint8_t> bits(200, 0);  // a leader, then random bits
  for (const uint8_t b : RandomBits(800, 5)) bits.push_back(b);
  const tapesynth::Tape tape{{{}, 0.05, {}}, {bits, 0.05, {{500, 3, 0}}}};
  o.dropouts = tapesynth::TapeDropouts(tape, {});
  Frames f;
  tapesynth::Render(tapesynth::TapeCycles(tape, {}), o, f);
  CrossingDetector detector({}, o.rate_hz, o.rate_hz * 544e-6, 0);
  CycleReader reader(true, {});
  std::vector<BitEvent> gaps;
  size_t before = 0;  // bits read before the first gap
  for (const BitEvent& e : Events(f.v, detector, reader)) {
    if (e.gap) gaps.push_back(e);
    before += gaps.empty() ? 1 : 0;
  }
  // One gap, where the dropout was and about as long.
  ASSERT_EQ(gaps.size(), 1u);
  EXPECT_NEAR(static_cast<double>(before), 500, 1);
  EXPECT_NEAR(gaps[0].gap_frames, 0.003 * o.rate_hz, 1.5 * 544e-6 * o.rate_hz);
  EXPECT_NEAR(gaps[0].short_frames, 363e-6 * o.rate_hz, 1);
}

TEST(RecoveryCycles, ARippleInsideAHalfCycleSplitsNoCycle) {
  // Crossings as a lossy file gives them: now and then the wave crosses zero
  // and back within a few frames inside a long cycle's half. Each long cycle
  // stays one 1 bit.
  std::vector<uint8_t> bits(200, 0);
  for (const uint8_t b : RandomBits(600, 11)) bits.push_back(b);
  std::vector<decoder::recovery::Crossing> crossings;
  double t = 100;
  for (size_t i = 0; i < bits.size(); ++i) {
    const double first = bits[i] ? 11 : 8, second = bits[i] ? 13 : 8;
    crossings.push_back({t, true});
    crossings.push_back({t + first, false});
    if (bits[i] && i % 3 == 0) {  // a ripple of 3 frames, in the second half
      crossings.push_back({t + first + 4, true});
      crossings.push_back({t + first + 7, false});
    }
    t += first + second;
  }
  crossings.push_back({t, true});
  EXPECT_TRUE(ReadsBack(ReadCrossings(crossings), bits));
}

TEST(RecoveryCycles, ALongCycleWhoseMiddleCrossingCameAsThreeStaysOneBit) {
  // Where the wave lingers near zero, a lossy file's noise crosses it three
  // times in the middle of a long cycle: two cycles shorter than a short one
  // are read, and they are the one 1 bit. Short cycles cut a little short
  // stay two 0 bits.
  std::vector<uint8_t> bits(200, 0);
  for (const uint8_t b : RandomBits(600, 13)) bits.push_back(b);
  std::vector<decoder::recovery::Crossing> crossings;
  double t = 100;
  for (size_t i = 0; i < bits.size(); ++i) {
    const bool damaged = i >= 200 && i % 3 != 2;
    const double length = bits[i] ? 24 : damaged ? 14 : 16;
    crossings.push_back({t, true});
    if (bits[i] && damaged) {
      crossings.push_back({t + 7, false});
      crossings.push_back({t + 12, true});
      crossings.push_back({t + 17, false});
    } else {
      crossings.push_back({t + length / 2, false});
    }
    t += length;
  }
  crossings.push_back({t, true});
  EXPECT_TRUE(ReadsBack(ReadCrossings(crossings), bits));
}

TEST(RecoveryCycles, WhatIsLeftOfAHalfCycleWhoseFramesWereLostStaysAHalf) {
  // A sound card lost 7 of a short cycle's 8 frames of its second half: the
  // sliver left bounds a half of its own, so no bit is lost or gained.
  std::vector<uint8_t> bits(200, 0);
  for (const uint8_t b : RandomBits(600, 12)) bits.push_back(b);
  size_t cut = 400;
  while (bits[cut] != 0) ++cut;
  std::vector<decoder::recovery::Crossing> crossings;
  double t = 100;
  for (size_t i = 0; i < bits.size(); ++i) {
    const double first = bits[i] ? 12 : 8, second = i == cut ? 1 : bits[i] ? 12 : 8;
    crossings.push_back({t, true});
    crossings.push_back({t + first, false});
    t += first + second;
  }
  crossings.push_back({t, true});
  EXPECT_TRUE(ReadsBack(ReadCrossings(crossings), bits));
}

TEST(RecoveryCycles, WhereTheWaveTurnsOverTheCyclesStartAtTheOtherEdge) {
  // Two recordings spliced, the second inverted: a crossing comes inside a
  // short half, and every crossing after it is of the other kind. No bit is
  // lost or gained. A short cycle squashed by noise makes the same two short
  // pieces, with the wave not turned: it stays a bit of its own. A long half
  // split near its middle comes out of the averaging with one piece as long
  // as a short half. A turn just before the recording ends is decided on the
  // few crossings after it. Where the piece after the turn is too short for
  // the averaging, it goes with its crossing, and a half as long as two is
  // left.
  struct Case {
    const char* what;
    uint8_t bit;                 // of the cycle split
    std::vector<double> pieces;  // of its half, in place of the cycle
    size_t from_end;             // bits after the turn, at least
  } cases[] = {{"early in a short half", 0, {0.4, 0.6, 1}, 300},
               {"late in a short half", 0, {0.6, 0.4, 1}, 300},
               {"a squashed cycle, not turned", 0, {0.7, 0.7}, 300},
               {"in the middle of a long half", 1, {0.67, 0.35, 1}, 300},
               {"just before the recording ends", 0, {0.4, 0.6, 1}, 20},
               {"a short piece swallowed in a short cycle", 0, {2}, 300},
               {"a short piece swallowed in a long cycle", 1, {2}, 300}};
  std::vector<uint8_t> bits(200, 0);
  for (const uint8_t b : RandomBits(600, 5)) bits.push_back(b);
  for (const Case& c : cases) {
    size_t at = bits.size() - c.from_end;
    while (bits[at] != c.bit) --at;
    std::vector<double> halves;
    for (size_t i = 0; i < bits.size(); ++i) {
      const double half = bits[i] ? 12 : 8;
      if (i == at) {
        for (const double piece : c.pieces) halves.push_back(piece * half);
      } else {
        halves.insert(halves.end(), {half, half});
      }
    }
    CycleReader reader(true, {});
    EventQueue queue;
    std::vector<int> read;
    auto drain = [&] {
      while (!queue.empty()) {
        const BitEvent e = queue.Pop();
        read.push_back(e.gap ? 2 : e.value);
      }
    };
    double t = 100;
    bool rising = true;
    for (const double half : halves) {
      reader.Take({t, rising}, queue);
      rising = !rising;
      t += half;
      drain();
    }
    reader.Take({t, rising}, queue);
    reader.End(queue);
    drain();
    EXPECT_TRUE(ReadsBack(read, bits)) << c.what;
  }
}

TEST(RecoveryCycles, ALongHalfThatLostFramesLeftTurnsNeitherPolarity) {
  // Lost frames move a long cycle's middle crossing: one half as long as
  // two, which a turn would leave too. The crossings after it pair one way
  // in either polarity's reader: the other polarity's reader, whose cycles
  // had halves of differing lengths before it as after it, is not turned
  // either, and both read on.
  std::vector<uint8_t> bits(200, 0);
  for (const uint8_t b : RandomBits(600, 9)) bits.push_back(b);
  size_t at = 500;
  while (bits[at] != 1) ++at;
  std::vector<decoder::recovery::Crossing> crossings;
  double t = 100;
  for (size_t i = 0; i < bits.size(); ++i) {
    const double half = bits[i] ? 12 : 8, first = i == at ? 16 : half;
    crossings.push_back({t, true});
    crossings.push_back({t + first, false});
    t += 2 * half;
  }
  crossings.push_back({t, true});
  const std::vector<uint8_t> after(bits.begin() + static_cast<ptrdiff_t>(at) + 1, bits.end());
  EXPECT_TRUE(ReadsBack(ReadCrossings(crossings), after));
  EXPECT_TRUE(ReadsBack(ReadCrossings(crossings, false), after));
}

TEST(RecoveryCycles, AHalfCycleTooWeakToCountIsNotedAsADip) {
  // A sine of 16 frames a cycle; one negative half is a tenth as strong, too
  // weak to pass the hysteresis. The crossing that ends the long positive
  // half notes the dip at the weak half's middle; no other crossing does.
  std::vector<int32_t> wave;
  constexpr int kCycles = 400, kWeak = 300;
  for (int i = 0; i < kCycles * 16; ++i) {
    const double x = std::sin(2 * std::acos(-1.0) * i / 16);
    const bool weak = i / 16 == kWeak && x < 0;
    wave.push_back(static_cast<int32_t>(std::lround(20000 * x * (weak ? 0.1 : 1))));
  }
  CrossingDetector detector({}, 44100, 24, 0);
  std::vector<double> dips;
  auto take = [&](const decoder::recovery::Crossing& c) {
    if (c.dip >= 0) dips.push_back(c.dip);
  };
  for (size_t at = 0; at < wave.size(); at += CrossingDetector::kMaxFrames) {
    detector.Take(wave.data() + at, std::min(CrossingDetector::kMaxFrames, wave.size() - at), take);
  }
  ASSERT_EQ(dips.size(), 1u);
  // The moving average of 4 frames puts everything 1.5 frames late.
  EXPECT_NEAR(dips[0], kWeak * 16 + 12 + 1.5, 3);
}

TEST(RecoveryCycles, WhereTheWaveDippedTellsWhichTwoCyclesALostPairMerged) {
  // A lossy file loses the crossing pair of a weak half-cycle and moves the
  // next crossing a quarter of a short cycle: by the halves' lengths alone a
  // short cycle and a long one read as a long one and a short one. Where the
  // wave dipped towards zero inside the long half tells them apart.
  std::vector<uint8_t> bits(200, 0);
  for (const uint8_t b : RandomBits(600, 5)) bits.push_back(b);
  std::vector<decoder::recovery::Crossing> crossings;
  double t = 100;
  for (size_t i = 0; i < bits.size(); ++i) {
    const double half = bits[i] ? 12 : 8;
    const bool pair = i > 200 && i % 4 == 0 && i + 1 < bits.size() && bits[i] != bits[i + 1];
    crossings.push_back({t, true});
    if (!pair) {
      crossings.push_back({t + half, false});
      t += 2 * half;
      continue;
    }
    // The second half of cycle i is lost; the next cycle's middle moves
    // towards the short cycle's side.
    const double next_half = bits[i + 1] ? 12 : 8;
    const double shift = bits[i] ? -4 : 4;
    crossings.push_back({t + 2 * half + next_half + shift, false, t + 1.5 * half});
    t += 2 * half + 2 * next_half;
    ++i;
  }
  crossings.push_back({t, true});
  EXPECT_TRUE(ReadsBack(ReadCrossings(crossings), bits));
}

}  // namespace
