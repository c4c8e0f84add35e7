// The crossing detector's filters, its search and its set-up.
#include "decoder/recovery/crossings.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "decoder/recovery/cycles.h"

namespace decoder::recovery {

namespace {

// Below this a wave is taken for silence: half a step of a 16-bit sample
// (the frames are on the scale of 16-bit stereo). Anything louder is judged
// against its own level.
constexpr double kFloor = 1;
constexpr double kLevelRate = 0.125;  // how fast the level follows each half-cycle
constexpr double kQuietCycles = 4;    // no crossing for so many long cycles: the wave is gone
constexpr double kQuietHalfLifeSeconds = 0.001;
// The filtered wave is looked at every few frames where a short cycle holds
// more than this many, and at most every half of the average's length: the
// average has smoothed the wave, and a crossing between two of them is placed
// as well. Looked at every third frame at 44.1 kHz, a square wave in heavy
// hiss lost about half the disks it decodes when every frame is looked at.
constexpr double kFramesPerShortCycle = 12;
constexpr float kNoDip = 3.0e38f;
// A plain short/long reading needs the wave about this many times a short
// cycle; where the full reading looks far more often, a plain one first pays.
constexpr double kPlainFramesPerShortCycle = 5;

int64_t FullStep(double nominal_cycle_frames, int average_frames) {
  return std::clamp<int64_t>(
      static_cast<int64_t>(nominal_cycle_frames / kNominalRatio / kFramesPerShortCycle), 1,
      std::max(1, average_frames / 2));
}

bool PlainReadingPays(double nominal_cycle_frames, int average_frames) {
  const auto plain =
      static_cast<int64_t>(nominal_cycle_frames / kNominalRatio / kPlainFramesPerShortCycle);
  return std::min<int64_t>(plain, std::max(1, average_frames)) >
         FullStep(nominal_cycle_frames, average_frames);
}

float Pole(const DetectorSettings& s, int64_t step, double rate_hz) {
  if (s.highpass_hz <= 0) return 1.0f;
  return static_cast<float>(
      std::exp(-2 * std::numbers::pi * s.highpass_hz * static_cast<double>(step) / rate_hz));
}

}  // namespace

CrossingDetector::CrossingDetector(const DetectorSettings& s, double rate_hz,
                                   double nominal_cycle_frames, int64_t first_frame)
    : short_(std::clamp(s.average_frames, 1, 16)),
      step_(FullStep(nominal_cycle_frames, short_)),
      dense_(PlainReadingPays(nominal_cycle_frames, short_)),
      short_part_(1.0f / static_cast<float>(short_)),
      highpass_(s.highpass_hz > 0),
      pole_(Pole(s, step_, rate_hz)),
      hysteresis_(s.hysteresis),
      floor_(kFloor),
      quiet_frames_(std::max<int64_t>(
          {8, std::llround(kQuietCycles * nominal_cycle_frames), int64_t{short_}})),
      quiet_step_decay_(
          std::pow(0.5, static_cast<double>(kQuietStep) / (kQuietHalfLifeSeconds * rate_hz))),
      sums_(static_cast<size_t>(short_ + 2 + step_) + kMaxFrames, 0),
      sums_count_(static_cast<size_t>(short_ + 2 + step_)),
      taken_(first_frame),
      next_(first_frame),
      z_(kMaxFrames),
      threshold_(static_cast<float>(floor_)),
      quiet_at_(first_frame + quiet_frames_) {}

void CrossingDetector::SetLevel(double level) {
  level_ = level;
  SetThreshold();
}

size_t CrossingDetector::Filter(const int32_t* frames, size_t n) {
  uint32_t sum = sums_[sums_count_ - 1];
  uint32_t* out = sums_.data() + sums_count_;
  for (size_t i = 0; i < n; ++i) {
    sum += static_cast<uint32_t>(frames[i]);
    out[i] = sum;
  }
  sums_count_ += n;
  taken_ += static_cast<int64_t>(n);
  const int64_t ready = taken_ - next_;
  const size_t count = ready > 0 ? static_cast<size_t>((ready + step_ - 1) / step_) : 0;
  // p[i] is the sum up to frame next_ + i; the sums wrap, their differences
  // do not.
  const uint32_t* p = sums_.data() + (next_ - (taken_ - static_cast<int64_t>(sums_count_)));
  const ptrdiff_t s = short_;
  const ptrdiff_t step = step_;
  float* z = z_.data();
  if (step == 1) {  // a plain run over the array, which the compiler vectorises
    for (size_t i = 0; i < count; ++i) {
      const auto t = static_cast<ptrdiff_t>(i);
      z[i] = static_cast<float>(static_cast<int32_t>(p[t] - p[t - s])) * short_part_;
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      const ptrdiff_t t = static_cast<ptrdiff_t>(i) * step;
      z[i] = static_cast<float>(static_cast<int32_t>(p[t] - p[t - s])) * short_part_;
    }
  }
  if (highpass_) {
    // A one-pole high-pass over the averages, at their own pace:
    // y[i] = pole (y[i-1] + x[i] - x[i-1]). Four at a time, each from the
    // output four before, so that only one multiply and one add in four
    // frames wait on the output before: one after another, frame by frame,
    // the filter would be the detector's slowest part.
    const float p1 = pole_;
    const float p2 = p1 * p1;
    const float p3 = p2 * p1;
    const float p4 = p2 * p2;
    float filtered = filtered_;
    float averaged_before = averaged_before_;
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
      const float d1 = z[i] - averaged_before;
      const float d2 = z[i + 1] - z[i];
      const float d3 = z[i + 2] - z[i + 1];
      const float d4 = z[i + 3] - z[i + 2];
      averaged_before = z[i + 3];
      // The part of each output that does not wait on the filter's state.
      const float a1 = p1 * d1;
      const float a2 = p1 * (a1 + d2);
      const float a3 = p1 * (a2 + d3);
      const float a4 = p1 * (a3 + d4);
      z[i] = p1 * filtered + a1;
      z[i + 1] = p2 * filtered + a2;
      z[i + 2] = p3 * filtered + a3;
      filtered = p4 * filtered + a4;
      z[i + 3] = filtered;
    }
    for (; i < count; ++i) {
      const float d = z[i] - averaged_before;
      averaged_before = z[i];
      filtered = p1 * filtered + p1 * d;
      z[i] = filtered;
    }
    filtered_ = filtered;
    averaged_before_ = averaged_before;
  }
  // Just after a thinned reading begins, fewer sums than its step keeps
  // may have come.
  const size_t keep = std::min(sums_count_, static_cast<size_t>(short_ + 2 + step_));
  std::memmove(sums_.data(), sums_.data() + (sums_count_ - keep), keep * sizeof(uint32_t));
  sums_count_ = keep;
  return count;
}

namespace {

// How far from a frame on this side of zero to the next, on the other, the
// wave crossed.
double Part(float here, float there) {
  return static_cast<double>(here / (here - there));
}

}  // namespace

size_t CrossingDetector::Confirming(size_t i, size_t end) {
  // The wave turned so that the half-cycle under way is positive.
  const float sign = high_ ? 1.0f : -1.0f;
  const float below = -threshold_;
  const float* z = z_.data();
  const float rise = threshold_;
  float peak = peak_;
  float rise_peak = rise_peak_;
  float dip_low = dip_low_;
  float before = sign * (i == 0 ? before_ : z[i - 1]);
  size_t k = i;
  for (; k < end; ++k) {
    if (dip_low == kNoDip) {
      // The wave on its way up or near its top: nothing but the peaks moves
      // until it falls by the threshold from them or below zero.
      const size_t from = k;
      for (; k < end; ++k) {
        const float v = sign * z[k];
        if (v < 0 || v < rise_peak - rise) break;
        rise_peak = std::max(rise_peak, v);
      }
      peak = std::max(peak, rise_peak);
      if (k > from) before = sign * z[k - 1];
      if (k == end) break;
    }
    if (dip_low != kNoDip) {
      // The wave on its way down from a peak: only the dip's low point moves
      // until the wave passes the threshold below zero or rises again.
      size_t low_at = end;
      for (; k < end; ++k) {
        const float v = sign * z[k];
        if (v < below || v > dip_low + rise) break;
        if (before >= 0 && v < 0) {
          last_zero_ = Time(k) - static_cast<double>(step_) * (1 - Part(before, v));
        }
        if (v < dip_low) {
          dip_low = v;
          low_at = k;
        }
        before = v;
      }
      if (low_at != end) dip_low_at_ = Time(low_at);
      if (k == end) break;
    }
    const float v = sign * z[k];
    if (before >= 0 && v < 0) {
      last_zero_ = Time(k) - static_cast<double>(step_) * (1 - Part(before, v));
    }
    if (v < below) break;
    peak = std::max(peak, v);
    rise_peak = std::max(rise_peak, v);
    if (v < dip_low && v < rise_peak - rise) {
      dip_low = v;
      dip_low_at_ = Time(k);
    } else if (v > dip_low + rise) {
      // The wave rose again from a dip below a peak.
      if (dip_low < dip_) {
        dip_ = dip_low;
        dip_at_ = dip_low_at_;
      }
      rise_peak = v;
      dip_low = kNoDip;
    }
    before = v;
  }
  peak_ = peak;
  rise_peak_ = rise_peak;
  dip_low_ = dip_low;
  return k;
}

void CrossingDetector::Confirm(size_t k) {
  high_ = !high_;
  level_ += (peak_ - level_) * kLevelRate;  // the half-cycle that just ended
  SetThreshold();
  peak_ = std::abs(z_[k]);
  rise_peak_ = peak_;
  dip_low_ = dip_ = kNoDip;
  dip_at_ = -1;
  quiet_at_ = next_ + static_cast<int64_t>(k) * step_ + 1 + quiet_frames_;
  last_zero_ = -1;
}

}  // namespace decoder::recovery
