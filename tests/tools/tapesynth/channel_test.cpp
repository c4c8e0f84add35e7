// The tape channel: the head's pulse for each change, the clear leader, the
// playback speed and polarity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tools/tapesynth/tapesynth.h"

namespace {

using tapesynth::ChannelOptions;
using tapesynth::LevelChange;

struct Frames : tapesynth::FrameSink {
  std::vector<float> v;
  void Take(std::span<const float> frames) override {
    v.insert(v.end(), frames.begin(), frames.end());
  }
};

// At 100 kHz, without the deck's low-pass: the head alone.
ChannelOptions Plain() {
  ChannelOptions o;
  o.rate_hz = 100000;
  o.lowpass_hz = 0;
  o.lead_in_seconds = 0;
  o.run_out_seconds = 0.01;
  return o;
}

std::vector<float> Play(const std::vector<LevelChange>& changes, const ChannelOptions& o) {
  Frames f;
  tapesynth::RenderChannel(changes, o, f);
  return f.v;
}

size_t Peak(const std::vector<float>& v, size_t from, size_t to, bool highest) {
  auto it = highest ? std::max_element(v.begin() + from, v.begin() + to)
                    : std::min_element(v.begin() + from, v.begin() + to);
  return static_cast<size_t>(it - v.begin());
}

TEST(Channel, EachChangeIsAPulseOfTheHeadRisingOrFalling) {
  const ChannelOptions o = Plain();
  // A rise at 10 ms, a fall at 20 ms.
  const std::vector<float> v = Play({{0.010, true}, {0.020, false}}, o);
  ASSERT_NEAR(static_cast<double>(v.size()), 3000, 1);
  EXPECT_EQ(Peak(v, 0, 1500, true), 1000u);
  EXPECT_EQ(Peak(v, 1500, 3000, false), 2000u);
  EXPECT_NEAR(v[1000], o.amplitude, 0.01);
  EXPECT_NEAR(v[2000], -o.amplitude, 0.01);
  // Half the height 55 us (half the pulse width) either side.
  EXPECT_NEAR(v[1000 + 5] + v[1000 - 5] + v[1000 + 6] + v[1000 - 6], 2 * o.amplitude, 0.1);
  // Far from a change, nearly nothing: the head does not see a steady level.
  EXPECT_LT(std::abs(v[1500]), 0.01);
  ChannelOptions inverted = o;
  inverted.invert = true;
  const std::vector<float> w = Play({{0.010, true}, {0.020, false}}, inverted);
  EXPECT_FLOAT_EQ(w[1000], -v[1000]);
}

TEST(Channel, TheClearLeaderHoldsNothing) {
  ChannelOptions o = Plain();
  o.clear_leader_seconds = 0.015;
  const std::vector<float> v = Play({{0.010, true}, {0.020, false}}, o);
  EXPECT_LT(std::abs(v[1000]), 0.01);
  EXPECT_NEAR(v[2000], -o.amplitude, 0.01);
}

TEST(Channel, ADeckPlayingFastBringsTheChangesCloser) {
  ChannelOptions o = Plain();
  o.speed_percent = 4;
  const std::vector<float> v = Play({{0.010, true}, {0.030, false}, {0.050, true}}, o);
  const size_t first = Peak(v, 500, 1500, true), second = Peak(v, 4000, 5500, true);
  EXPECT_NEAR(static_cast<double>(second - first), 4000 / 1.04, 1.0);
}

}  // namespace
