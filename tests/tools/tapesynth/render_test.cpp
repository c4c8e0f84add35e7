// Cycles rendered as frames: shapes, timing, noise, speed, filter, cut.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/tapesynth/tape_reader.h"
#include "tools/tapesynth/tapesynth.h"

namespace {

using tapesynth::Cycle;

struct Frames : tapesynth::FrameSink {
  std::vector<float> v;
  void Take(std::span<const float> frames) override {
    v.insert(v.end(), frames.begin(), frames.end());
  }
};

std::vector<float> RenderFrames(const std::vector<Cycle>& cycles,
                                const tapesynth::SignalOptions& o) {
  Frames f;
  tapesynth::Render(cycles, o, f);
  return f.v;
}

// At 50 kHz, 400 and 600 microseconds are 20 and 30 samples.
tapesynth::SignalOptions At50k(tapesynth::WaveShape shape) {
  tapesynth::SignalOptions o;
  o.rate_hz = 50000;
  o.shape = shape;
  o.amplitude = 0.8;
  return o;
}

std::vector<Cycle> CyclesOf(const std::vector<int>& bits, double short_s = 400e-6,
                            double long_s = 600e-6) {
  std::vector<Cycle> c;
  for (const int b : bits) c.push_back({b ? long_s : short_s, false});
  return c;
}

const std::vector<int> kBits{0, 1, 1, 0, 1, 0, 0, 0, 1, 1};

std::vector<size_t> Starts(const std::vector<int>& bits) {
  std::vector<size_t> starts{0};
  for (const int b : bits) starts.push_back(starts.back() + (b ? 30 : 20));
  return starts;
}

// Frames where the square wave rises from low to high.
std::vector<size_t> RisingEdges(const std::vector<float>& f) {
  std::vector<size_t> at;
  for (size_t n = 1; n < f.size(); ++n) {
    if (f[n - 1] < 0 && f[n] > 0) at.push_back(n);
  }
  return at;
}

TEST(Render, SquareWaveRisesAtEveryCycleStartAndFallsInItsMiddle) {
  const auto f = RenderFrames(CyclesOf(kBits), At50k(tapesynth::WaveShape::kSquare));
  const auto starts = Starts(kBits);
  ASSERT_EQ(f.size(), starts.back());
  EXPECT_EQ(RisingEdges(f), std::vector<size_t>(starts.begin() + 1, starts.end() - 1));
  for (size_t i = 0; i < kBits.size(); ++i) {
    const size_t middle = starts[i] + (starts[i + 1] - starts[i]) / 2;
    EXPECT_FLOAT_EQ(f[middle - 1], 0.8f) << "cycle " << i;
    EXPECT_FLOAT_EQ(f[middle], -0.8f) << "cycle " << i;
  }
}

TEST(Render, SmoothWaveHasItsMinimumAtTheCycleStartAndItsMaximumInTheMiddle) {
  const auto f = RenderFrames(CyclesOf(kBits), At50k(tapesynth::WaveShape::kSmooth));
  const auto starts = Starts(kBits);
  ASSERT_EQ(f.size(), starts.back());
  for (size_t i = 0; i < kBits.size(); ++i) {
    const size_t middle = starts[i] + (starts[i + 1] - starts[i]) / 2;
    EXPECT_NEAR(f[starts[i]], -0.8, 1e-6) << "cycle " << i;
    EXPECT_NEAR(f[middle], 0.8, 1e-6) << "cycle " << i;
    EXPECT_GT(f[starts[i] + 1], f[starts[i]]);
    if (i > 0) {
      EXPECT_GT(f[starts[i] - 1], f[starts[i]]);
    }
  }
}

TEST(Render, KeepsCycleLengthsThatAreNoWholeNumberOfSamplesOnAverage) {
  tapesynth::SignalOptions o;
  o.shape = tapesynth::WaveShape::kSquare;
  const std::vector<Cycle> cycles(5000, Cycle{363e-6, false});
  const double length = 363e-6 * 44100;  // 16.0083 samples
  const auto edges = RisingEdges(RenderFrames(cycles, o));
  ASSERT_EQ(edges.size(), cycles.size() - 1);
  for (size_t i = 1; i < edges.size(); ++i) {
    const size_t d = edges[i] - edges[i - 1];
    ASSERT_TRUE(d == 16 || d == 17) << "spacing " << d << " at " << i;
  }
  const double mean = static_cast<double>(edges.back() - edges.front()) / (edges.size() - 1);
  EXPECT_NEAR(mean, length, 1e-3);
}

TEST(Render, SilenceIsTheDcOffset) {
  auto o = At50k(tapesynth::WaveShape::kSmooth);
  o.dc = 0.125;
  const auto f = RenderFrames({{0.01, true}}, o);
  ASSERT_EQ(f.size(), 500u);
  for (const float v : f) ASSERT_EQ(v, 0.125f);
}

TEST(Render, InvertingTurnsTheWaveUpsideDown) {
  auto o = At50k(tapesynth::WaveShape::kSmooth);
  const auto plain = RenderFrames(CyclesOf(kBits), o);
  o.invert = true;
  const auto inverted = RenderFrames(CyclesOf(kBits), o);
  ASSERT_EQ(inverted.size(), plain.size());
  for (size_t n = 0; n < plain.size(); ++n) ASSERT_EQ(inverted[n], -plain[n]);
  EXPECT_FLOAT_EQ(*std::max_element(plain.begin(), plain.end()), 0.8f);
}

TEST(Render, NoiseHasItsLevelAndComesFromTheSeed) {
  auto o = At50k(tapesynth::WaveShape::kSmooth);
  o.noise = 0.1;
  o.seed = 7;
  const std::vector<Cycle> silence{{1.0, true}};
  const auto a = RenderFrames(silence, o);
  double sum = 0;
  double squares = 0;
  for (const float v : a) {
    sum += v;
    squares += static_cast<double>(v) * v;
  }
  const double mean = sum / a.size();
  EXPECT_NEAR(mean, 0, 0.005);
  EXPECT_NEAR(std::sqrt(squares / a.size() - mean * mean), 0.1, 0.005);
  EXPECT_EQ(RenderFrames(silence, o), a);
  o.seed = 8;
  EXPECT_NE(RenderFrames(silence, o), a);
}

TEST(Render, WowAndFlutterVaryTheCycleLengthsButNotTheirAverage) {
  auto o = At50k(tapesynth::WaveShape::kSquare);
  o.flutter_percent = 3;
  o.wow_percent = 1;
  const std::vector<Cycle> cycles(5000, Cycle{400e-6, false});  // 2 seconds
  const auto f = RenderFrames(cycles, o);
  EXPECT_NEAR(static_cast<double>(f.size()), 100000, 1000);
  const auto edges = RisingEdges(f);
  size_t shorter = 0;
  size_t longer = 0;
  for (size_t i = 1; i < edges.size(); ++i) {
    shorter += edges[i] - edges[i - 1] < 20;
    longer += edges[i] - edges[i - 1] > 20;
  }
  EXPECT_GT(shorter, 500u);
  EXPECT_GT(longer, 500u);
  EXPECT_EQ(RenderFrames(cycles, o), f);
  o.seed = 99;
  EXPECT_NE(RenderFrames(cycles, o), f);
}

TEST(Render, LowPassLetsLongCyclesPeakHigherThanShortOnes) {
  auto o = At50k(tapesynth::WaveShape::kSquare);
  o.lowpass_hz = 1500;
  std::vector<int> bits;
  for (int i = 0; i < 40; ++i) bits.push_back((i / 2) % 2);  // 0 0 1 1 0 0 ...
  const auto f = RenderFrames(CyclesOf(bits), o);
  const auto starts = Starts(bits);
  float short_peak = 0;
  float long_peak = 0;
  for (size_t i = 4; i < bits.size(); ++i) {
    const float peak = *std::max_element(f.begin() + starts[i], f.begin() + starts[i + 1]);
    (bits[i] ? long_peak : short_peak) = peak;
  }
  EXPECT_GT(long_peak, short_peak + 0.05f);
  EXPECT_LT(long_peak, 0.8f);
}

TEST(Render, StopsAtTheCut) {
  auto o = At50k(tapesynth::WaveShape::kSmooth);
  o.cut_seconds = 0.0123;
  EXPECT_EQ(RenderFrames(CyclesOf(std::vector<int>(100, 0)), o).size(), 615u);
}

// The decoder's way of reading the waveform: a cycle from one turn from
// falling to rising to the next, on 8-bit frames, a long one for a 1.
std::vector<uint8_t> ReadBits(const std::vector<float>& f, double split, double half_gap) {
  std::vector<uint8_t> bits;
  int direction = 0;
  int previous = 0;
  size_t start = 0;
  bool peaked = false;
  for (size_t n = 0; n < f.size(); ++n) {
    const int value = 128 + static_cast<int>(std::lrint(f[n] * 127));
    const int was = direction;
    if (n > 0 && value != previous) direction = value < previous ? -1 : 1;
    previous = value;
    const double elapsed = static_cast<double>(n - start);
    if (was == 1 && direction == -1 && elapsed > half_gap) peaked = true;
    if (was == -1 && direction == 1 && peaked && elapsed > half_gap) {
      bits.push_back(elapsed > split ? 1 : 0);
      start = n;
      peaked = false;
    }
  }
  return bits;
}

TEST(Render, ASegmentOnATapeLikeSignalReadsBack) {
  std::vector<uint8_t> data(200);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * i + 3);
  tapesynth::TapeLayout layout;
  layout.leader_bits = 200;
  const tapesynth::Tape tape{{{}, 0.1, {}},
                             {tapesynth::SegmentBits(data, "RUZ_VOLUME_1", layout), 0.1, {}}};
  tapesynth::SignalOptions o;
  o.lowpass_hz = 4000;
  o.flutter_percent = 0.5;
  o.wow_percent = 0.5;
  const auto f = RenderFrames(tapesynth::TapeCycles(tape, {}), o);
  const auto s = tapesynth_test::ReadSegment(ReadBits(f, 20, 4));
  ASSERT_TRUE(s);
  EXPECT_EQ(std::vector<uint8_t>(s->field.begin(), s->field.end() - 1), data);
}

TEST(TapeCycles, GivesEveryBitItsCycleAndEveryStretchItsSilence) {
  const tapesynth::Tape tape{{{0, 1, 1}, 0.5, {}}, {{}, 0.25, {}}, {{0}, 0, {}}};
  const auto c = tapesynth::TapeCycles(tape, {100, 200});
  ASSERT_EQ(c.size(), 6u);
  const std::vector<double> seconds{100e-6, 200e-6, 200e-6, 0.5, 0.25, 100e-6};
  for (size_t i = 0; i < c.size(); ++i) {
    EXPECT_DOUBLE_EQ(c[i].seconds, seconds[i]);
    EXPECT_EQ(c[i].silence, i == 3 || i == 4);
  }
  EXPECT_DOUBLE_EQ(tapesynth::TotalSeconds(c), 0.7506);
}

}  // namespace
