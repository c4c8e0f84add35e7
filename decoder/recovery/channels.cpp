// Lining up the channels of a stereo recording by their cross-correlation.
#include "decoder/recovery/channels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace decoder::recovery {

namespace {

constexpr int kWindows = 48;
constexpr size_t kWindowFrames = 4096;
constexpr double kMaxLagSeconds = 0.0015;  // a head a few degrees askew
// The two must carry the same wave this closely at their best lag.
constexpr double kSameWave = 0.5;
// A lag is taken only when it fits clearly better than the channels as
// they are.
constexpr double kBetter = 1.1;
// A window whose wave repeats itself this closely after one cycle is
// leader, which fits any lag a whole number of cycles off: it is passed
// over.
constexpr double kRepeats = 0.8;

struct Window {
  std::vector<double> left;
  std::vector<double> right;
};

// One window of both channels from a byte offset, each without its mean.
Window ReadWindow(Decoder& d, int64_t at) {
  Reader& r = d.Reader;
  SeekSound(r, at);
  Window w;
  uint8_t bytes[4] = {};
  const bool sixteen = d.Format.SixteenBitSound;
  for (size_t i = 0; i < kWindowFrames && !r.SoundEnded; ++i) {
    ReadFrameBytes(r, d.Format, bytes);
    const double left =
        sixteen ? WideFrames<true, true>::Left(bytes) : WideFrames<true, false>::Left(bytes);
    const double right =
        sixteen ? WideFrames<true, true>::Right(bytes) : WideFrames<true, false>::Right(bytes);
    w.left.push_back(left);
    w.right.push_back(right);
  }
  for (auto* channel : {&w.left, &w.right}) {
    double mean = 0;
    for (const double v : *channel) mean += v;
    mean /= std::max<size_t>(1, channel->size());
    for (double& v : *channel) v -= mean;
  }
  return w;
}

// Whether the left channel repeats itself after some cycle length: the
// leader of 0 bits does, data does not.
bool Repeats(const Window& w, double rate_hz) {
  const std::vector<double>& x = w.left;
  const auto from = static_cast<size_t>(rate_hz * 300e-6);
  const auto to = static_cast<size_t>(rate_hz * 600e-6) + 1;
  if (x.size() <= 2 * to) return false;
  double energy = 0;
  for (const double v : x) energy += v * v;
  if (!(energy > 0)) return false;
  for (size_t k = from; k <= to; ++k) {
    double sum = 0;
    for (size_t t = 0; t + k < x.size(); ++t) sum += x[t] * x[t + k];
    if (sum > kRepeats * energy) return true;
  }
  return false;
}

}  // namespace

ChannelMix MeasureChannels(Decoder& d, double rate_hz) {
  ChannelMix mix;
  if (!d.Format.StereoSound) return mix;
  const int max_lag = std::clamp(static_cast<int>(std::lround(kMaxLagSeconds * rate_hz)), 1, 256);
  std::vector<double> sums(static_cast<size_t>(2 * max_lag + 1), 0);
  double left_energy = 0;
  double right_energy = 0;
  const int64_t size = d.Out.SoundFileSize;
  const int64_t frame_bytes = d.Format.SixteenBitSound ? 4 : 2;
  for (int w = 1; w <= kWindows; ++w) {
    // On a whole frame, so that left stays left.
    const Window win = ReadWindow(d, size / (kWindows + 1) * w / frame_bytes * frame_bytes);
    const auto n = static_cast<ptrdiff_t>(win.left.size());
    if (n <= 2 * max_lag || Repeats(win, rate_hz)) continue;
    for (ptrdiff_t t = max_lag; t < n - max_lag; ++t) {
      left_energy += win.left[static_cast<size_t>(t)] * win.left[static_cast<size_t>(t)];
      right_energy += win.right[static_cast<size_t>(t)] * win.right[static_cast<size_t>(t)];
      for (int k = -max_lag; k <= max_lag; ++k) {
        sums[static_cast<size_t>(k + max_lag)] +=
            win.left[static_cast<size_t>(t)] * win.right[static_cast<size_t>(t + k)];
      }
    }
  }
  d.Reader.SoundEnded = false;
  const double scale = std::sqrt(left_energy * right_energy);
  if (!(scale > 0)) return mix;  // a silent channel: the other is the wave
  int best = 0;
  for (int k = -max_lag; k <= max_lag; ++k) {
    if (std::abs(sums[static_cast<size_t>(k + max_lag)]) >
        std::abs(sums[static_cast<size_t>(best + max_lag)])) {
      best = k;
    }
  }
  const double at_best = sums[static_cast<size_t>(best + max_lag)] / scale;
  const double as_they_are = sums[static_cast<size_t>(max_lag)] / scale;
  if (std::abs(at_best) < kSameWave) return mix;
  if (as_they_are > 0 && as_they_are * kBetter >= std::abs(at_best)) return mix;
  mix.lag = best;
  mix.sign = at_best < 0 ? -1 : 1;
  return mix;
}

}  // namespace decoder::recovery
