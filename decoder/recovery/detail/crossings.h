// The crossing detector: the recording through a high-pass (against DC and
// hum) and a short moving average (against hiss), then zero crossings with
// hysteresis: a crossing counts once the wave has gone on past a fraction of
// its own level, and it is placed where the wave crossed zero, between
// samples.
#pragma once

#include <array>
#include <cstdint>

namespace decoder::recovery {

struct DetectorSettings {
  int average_frames = 4;    // the moving average's length, 1 to 16
  double highpass_hz = 250;  // 0 = none
  double hysteresis = 0.25;  // of the wave's level
};

struct Crossing {
  double time = 0;  // in frames from the start of decoding
  bool rising = false;
};

class CrossingDetector {
 public:
  // nominal_cycle_frames: the length of a long cycle at the normal speed,
  // which sets how soon the detector calls the wave gone.
  CrossingDetector(const DetectorSettings& s, double rate_hz, double nominal_cycle_frames,
                   int64_t first_frame);

  // Takes the next frame; true when it confirmed a crossing (see crossing()).
  bool Feed(int32_t sample) {
    sum_ += sample - ring_[index_];
    ring_[index_] = sample;
    if (++index_ == length_) index_ = 0;
    const auto averaged = static_cast<double>(sum_);
    filtered_ = pole_ * (filtered_ + averaged - averaged_before_);
    averaged_before_ = averaged;
    const double z = highpass_ ? filtered_ : averaged;
    const auto t = static_cast<double>(frame_++);
    bool crossed = false;
    if (high_) {
      if (z < 0 && before_ >= 0) candidate_ = t - 1 + before_ / (before_ - z);
      if (z > peak_) peak_ = z;
      if (z < -threshold_) crossed = Confirm(false, -z);
    } else {
      if (z > 0 && before_ <= 0) candidate_ = t - 1 - before_ / (z - before_);
      if (-z > peak_) peak_ = -z;
      if (z > threshold_) crossed = Confirm(true, z);
    }
    before_ = z;
    if (frame_ - last_crossing_ > quiet_frames_) Quiet();
    return crossed;
  }

  const Crossing& crossing() const { return crossing_; }
  int64_t frame() const { return frame_; }
  double level() const { return level_; }
  // Starts with the level of an earlier reading of the same recording.
  void SetLevel(double level);

 private:
  bool Confirm(bool rising, double magnitude);
  void Quiet();

  // Settings.
  int length_;
  bool highpass_;
  double pole_;
  double hysteresis_;
  double floor_;
  int64_t quiet_frames_;
  double quiet_decay_;
  // The filters.
  std::array<int32_t, 16> ring_{};
  int index_ = 0;
  int64_t sum_ = 0;
  double averaged_before_ = 0;
  double filtered_ = 0;
  double before_ = 0;  // the filtered frame before
  // The crossings.
  bool high_ = false;
  double candidate_ = 0;
  double peak_ = 0;
  double level_ = 0;
  double threshold_;
  int64_t frame_;
  int64_t last_crossing_;
  Crossing crossing_;
};

}  // namespace decoder::recovery
