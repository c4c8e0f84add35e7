// The crossing detector's set-up and its slower paths.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "decoder/recovery/detail/crossings.h"

namespace decoder::recovery {

namespace {

// Below this (per frame averaged, on the scale of full 16-bit stereo) a wave
// is taken for silence: a quarter of a 16-bit step.
constexpr double kFloorPerFrame = 48;
constexpr double kLevelRate = 0.125;  // how fast the level follows each half-cycle
constexpr double kQuietCycles = 4;    // no crossing for so many long cycles: the wave is gone
constexpr double kQuietHalfLifeSeconds = 0.001;

}  // namespace

CrossingDetector::CrossingDetector(const DetectorSettings& s, double rate_hz,
                                   double nominal_cycle_frames, int64_t first_frame)
    : length_(std::clamp(s.average_frames, 1, 16)),
      highpass_(s.highpass_hz > 0),
      pole_(highpass_ ? std::exp(-2 * std::numbers::pi * s.highpass_hz / rate_hz) : 1.0),
      hysteresis_(s.hysteresis),
      floor_(kFloorPerFrame * length_),
      quiet_frames_(std::max<int64_t>(8, std::llround(kQuietCycles * nominal_cycle_frames))),
      quiet_decay_(std::pow(0.5, 1 / (kQuietHalfLifeSeconds * rate_hz))),
      threshold_(floor_),
      frame_(first_frame),
      last_crossing_(first_frame) {}

void CrossingDetector::SetLevel(double level) {
  level_ = level;
  threshold_ = std::max(level_ * hysteresis_, floor_);
}

bool CrossingDetector::Confirm(bool rising, double magnitude) {
  high_ = rising;
  crossing_ = {candidate_, rising};
  level_ += (peak_ - level_) * kLevelRate;  // the half-cycle that just ended
  threshold_ = std::max(level_ * hysteresis_, floor_);
  peak_ = magnitude;
  last_crossing_ = frame_;
  return true;
}

// The wave has gone (a dropout, the silence between blocks): the level falls
// off, so that a weaker wave is taken up when it comes back.
void CrossingDetector::Quiet(int64_t frames) {
  level_ *= std::pow(quiet_decay_, static_cast<double>(frames));
  threshold_ = std::max(level_ * hysteresis_, floor_);
}

}  // namespace decoder::recovery
