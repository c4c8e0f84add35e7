// The crossing detector: the recording through a short moving average
// (against hiss) and a high-pass (against DC and hum), then zero crossings with hysteresis: a
// crossing counts once the wave has gone on past a fraction of its own level, and it is placed
// where the wave crossed zero, between frames. Frames are taken a block at a time, so that the
// filters and the search run over arrays.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace decoder::recovery {

struct DetectorSettings {
  int average_frames = 4;    // the moving average's length, 1 to 16
  double highpass_hz = 250;  // 0 = none
  double hysteresis = 0.25;  // of the wave's level
};

struct Crossing {
  double time = 0;  // in frames from the start of decoding
  bool rising = false;
  // Where, in the half-cycle that this crossing ends, the wave came back
  // towards zero deepest between two peaks (a half-cycle of the other side
  // too weak to count); -1 none.
  double dip = -1;
};

class CrossingDetector {
 public:
  static constexpr size_t kMaxFrames = 256;  // taken at once

  // nominal_cycle_frames: the length of a long cycle at the normal speed,
  // which sets how soon the detector calls the wave gone.
  CrossingDetector(const DetectorSettings& s, double rate_hz, double nominal_cycle_frames,
                   int64_t first_frame);

  // Takes n frames (at most kMaxFrames); found(crossing) for every crossing
  // they confirm, in order.
  template <typename Found>
  void Take(const int32_t* frames, size_t n, Found&& found) {
    Scan(Filter(frames, n), found);
  }

  int64_t frame() const { return taken_; }  // frames taken
  double level() const { return level_; }
  // Starts with the level of an earlier reading of the same recording.
  void SetLevel(double level);
  // Whether it looks at the wave far more often than a plain short/long
  // reading needs (a high rate): there a quick plain reading first pays.
  bool Dense() const { return dense_; }

 private:
  // The filtered wave of the frames now complete, into z_; how many.
  size_t Filter(const int32_t* frames, size_t n);
  template <typename Found>
  void Scan(size_t count, Found& found);
  // The first filtered frame from i on, before end, past the threshold on
  // the other side; end when none is. On the way it takes the half-cycle's
  // peak and the last place where the wave crossed zero.
  size_t Confirming(size_t i, size_t end);
  // The frame of z_[k].
  double Time(size_t k) const {
    return static_cast<double>(next_ + static_cast<int64_t>(k) * step_);
  }
  void Confirm(size_t k);
  static constexpr int64_t kQuietStep = 8;
  void SetThreshold() { threshold_ = static_cast<float>(std::max(level_ * hysteresis_, floor_)); }

  // Settings.
  int short_;     // the moving average's length
  int64_t step_;  // frames from one filtered value to the next
  bool dense_;
  float short_part_;  // 1 / short_
  bool highpass_;
  float pole_;  // the high-pass's, at step_
  double hysteresis_;
  double floor_;
  int64_t quiet_frames_;
  double quiet_step_decay_;
  // The filters: running sums of the frames (wrapping), the latest last.
  std::vector<uint32_t> sums_;
  size_t sums_count_;
  int64_t taken_;
  int64_t next_;               // the frame whose filtered value comes next
  std::vector<float> z_;       // the filtered wave, every step_ frames
  float filtered_ = 0;         // the high-pass's last output
  float averaged_before_ = 0;  // and its last input
  float before_ = 0;           // the filtered frame before z_[0]
  double last_zero_ = -1;      // where the wave last crossed zero towards the other side; -1 none
  // The crossings.
  bool high_ = false;
  float peak_ = 0;
  // The dips of the half-cycle under way: the wave's highest point since the
  // last dip, the lowest below it since, and the deepest dip the wave rose
  // again from.
  float rise_peak_ = 0;
  float dip_low_ = 3.0e38f;
  double dip_low_at_ = -1;
  float dip_ = 3.0e38f;
  double dip_at_ = -1;
  double level_ = 0;
  float threshold_;
  int64_t quiet_at_;  // the wave counts as gone from here on
};

template <typename Found>
void CrossingDetector::Scan(size_t count, Found& found) {
  size_t i = 0;
  while (i < count) {
    // In filtered frames; at a step of one (most rates) without a division
    // for every crossing.
    const int64_t quiet = step_ == 1 ? quiet_at_ - next_ : (quiet_at_ - next_ + step_ - 1) / step_;
    if (quiet <= static_cast<int64_t>(i)) {
      // The wave has gone (a dropout, the silence between blocks): the level
      // falls off, so that a weaker wave is taken up when it comes back.
      level_ *= quiet_step_decay_;
      SetThreshold();
      quiet_at_ += kQuietStep;
      continue;
    }
    const size_t end = std::min(count, static_cast<size_t>(quiet));
    const size_t k = Confirming(i, end);
    if (k == end) {
      i = end;
      continue;
    }
    const double at = last_zero_ >= 0 ? last_zero_ : Time(k);
    found(Crossing{at, !high_, dip_at_});
    Confirm(k);
    i = k + 1;
  }
  if (count > 0) before_ = z_[count - 1];
  next_ += static_cast<int64_t>(count) * step_;
}

}  // namespace decoder::recovery
