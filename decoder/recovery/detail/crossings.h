// The crossing detector: the recording through a high-pass (against DC and
// hum) and a short moving average (against hiss), then zero crossings with
// hysteresis: a crossing counts once the wave has gone on past a fraction of
// its own level, and it is placed where the wave crossed zero, between
// samples.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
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
    Scan<1>(&sample, 1, [](const int32_t* p) { return *p; });
    return crossed_;
  }

  // Takes frames from p on (kStride elements apart), n at most, each read by
  // decode(pointer); stops after the first that confirms a crossing, and
  // while the wave is gone after a few frames, so that its level falls off
  // in small steps. Returns the frames taken; crossed() tells whether the
  // last one confirmed a crossing. The state stays in locals through the
  // loop: this is the per-frame path of every recording.
  template <size_t kStride, typename T, typename Decode>
  size_t Scan(const T* p, size_t n, Decode decode) {
    const int64_t loud_for = last_crossing_ + quiet_frames_ - frame_;
    n = std::min<size_t>(n, static_cast<size_t>(std::max<int64_t>(loud_for, kQuietStep)));
    int64_t sum = sum_;
    int index = index_;
    double averaged_before = averaged_before_;
    double filtered = filtered_;
    double before = before_;
    double peak = peak_;
    const double threshold = threshold_;
    const double pole = pole_;
    const bool highpass = highpass_;
    const bool high = high_;
    int64_t candidate_at = -1;  // the frame, within this scan, where the wave crossed zero
    double candidate_part = 0;
    crossed_ = false;
    size_t i = 0;
    while (i < n) {
      const int32_t sample = decode(p + i * kStride);
      ++i;
      sum += sample - ring_[index];
      ring_[index] = sample;
      if (++index == length_) index = 0;
      const auto averaged = static_cast<double>(sum);
      filtered = pole * (filtered + averaged - averaged_before);
      averaged_before = averaged;
      const double z = highpass ? filtered : averaged;
      if (high) {
        if (z < 0 && before >= 0) {
          candidate_at = static_cast<int64_t>(i);
          candidate_part = before / (before - z);
        }
        if (z > peak) peak = z;
        if (z < -threshold) {
          crossed_ = true;
          before = z;
          break;
        }
      } else {
        if (z > 0 && before <= 0) {
          candidate_at = static_cast<int64_t>(i);
          candidate_part = -before / (z - before);
        }
        if (-z > peak) peak = -z;
        if (z > threshold) {
          crossed_ = true;
          before = z;
          break;
        }
      }
      before = z;
    }
    // Frame i - 1 of the scan is frame frame_ + i - 1 of the recording; a
    // crossing between frames k - 1 and k lies at frame_ + k - 2 + part.
    if (candidate_at >= 0)
      candidate_ = static_cast<double>(frame_ + candidate_at - 2) + candidate_part;
    sum_ = sum;
    index_ = index;
    averaged_before_ = averaged_before;
    filtered_ = filtered;
    before_ = before;
    peak_ = peak;
    frame_ += static_cast<int64_t>(i);
    if (crossed_) {
      Confirm(!high, before < 0 ? -before : before);
    } else if (frame_ - last_crossing_ > quiet_frames_) {
      const int64_t from =
          std::max(last_crossing_ + quiet_frames_, frame_ - static_cast<int64_t>(i));
      Quiet(frame_ - from);
    }
    return i;
  }
  bool crossed() const { return crossed_; }

  const Crossing& crossing() const { return crossing_; }
  int64_t frame() const { return frame_; }
  double level() const { return level_; }
  // Starts with the level of an earlier reading of the same recording.
  void SetLevel(double level);

 private:
  static constexpr int64_t kQuietStep = 8;
  bool Confirm(bool rising, double magnitude);
  // The wave has been gone for frames more.
  void Quiet(int64_t frames);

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
  bool crossed_ = false;
  Crossing crossing_;
};

}  // namespace decoder::recovery
