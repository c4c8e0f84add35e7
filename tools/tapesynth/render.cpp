// Cycles rendered as frames: wave shape, speed variation, filter, noise.
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "tools/tapesynth/detail/signal.h"
#include "tools/tapesynth/tapesynth.h"

namespace tapesynth {

using detail::Gaussian;
using detail::kBlockFrames;
using detail::kTwoPi;
using detail::Oscillator;

namespace {

// A cycle's length in samples. One that is a whole number up to rounding is
// kept whole, so that its edges fall exactly on samples.
double LengthInSamples(const Cycle& c, double rate) {
  const double n = c.seconds * rate;
  const double whole = std::round(n);
  return std::abs(n - whole) < 1e-6 ? whole : std::max(n, 0.0);
}

double Shape(WaveShape shape, double phase) {
  if (shape == WaveShape::kSquare) return phase < 0.5 ? 1.0 : -1.0;
  return -std::cos(kTwoPi * phase);
}

}  // namespace

void Render(std::span<const Cycle> cycles, const SignalOptions& o, FrameSink& sink) {
  const double rate = o.rate_hz;
  std::mt19937 random(o.seed);
  Gaussian noise(random);
  const double wow_phase = kTwoPi * (random() / 4294967296.0);
  const double flutter_phase = kTwoPi * (random() / 4294967296.0);
  Oscillator wow(o.wow_hz, rate, wow_phase);
  Oscillator flutter(o.flutter_hz, rate, flutter_phase);
  const bool varies = o.wow_percent != 0 || o.flutter_percent != 0;
  const double alpha = o.lowpass_hz > 0 ? 1 - std::exp(-kTwoPi * o.lowpass_hz / rate) : 1.0;
  const double cut =
      o.cut_seconds ? *o.cut_seconds * rate : std::numeric_limits<double>::infinity();
  const double gain = o.invert ? -o.amplitude : o.amplitude;

  std::vector<float> block;
  block.reserve(kBlockFrames);
  size_t i = 0;
  double start = 0;  // where cycle i begins, in samples of tape time
  double length = cycles.empty() ? 0 : LengthInSamples(cycles[0], rate);
  double tape = 0;  // tape time of the current frame, in samples
  double filtered = 0;
  for (;;) {
    while (i < cycles.size() && tape >= start + length) {
      start += length;
      if (++i < cycles.size()) length = LengthInSamples(cycles[i], rate);
    }
    if (i == cycles.size() || tape >= cut) break;

    const double wave = cycles[i].silence ? 0.0 : gain * Shape(o.shape, (tape - start) / length);
    filtered += alpha * (wave - filtered);
    double value = filtered + o.dc;
    if (o.noise > 0) value += o.noise * noise.Next();
    block.push_back(static_cast<float>(std::clamp(value, -1.0, 1.0)));
    if (block.size() == kBlockFrames) {
      sink.Take(block);
      block.clear();
    }

    double speed = 1;
    if (varies) {
      speed += o.wow_percent / 100 * wow.Sine() + o.flutter_percent / 100 * flutter.Sine();
      wow.Step();
      flutter.Step();
    }
    tape += speed;
  }
  if (!block.empty()) sink.Take(block);
}

}  // namespace tapesynth
