// A cassette played back through a deck into the sound card. Each change of
// the recorded level gives the head a pulse of the Lorentzian shape that
// magnetic recording is known by, its width set by the head gap and the
// tape's loss of high frequencies; the pulses of neighbouring changes add up.
#include <algorithm>
#include <cmath>
#include <random>

#include "tools/tapesynth/detail/signal.h"
#include "tools/tapesynth/tapesynth.h"

namespace tapesynth {

namespace {

constexpr double kWindow = 16;  // pulse widths either side that a change reaches

}  // namespace

void RenderChannel(std::span<const LevelChange> changes, const ChannelOptions& o, FrameSink& sink) {
  std::vector<LevelChange> kept;
  for (const LevelChange& c : changes) {
    if (c.position >= o.clear_leader_seconds) kept.push_back(c);
  }
  std::stable_sort(kept.begin(), kept.end(), [](const LevelChange& a, const LevelChange& b) {
    return a.position < b.position;
  });

  const double rate = o.rate_hz;
  std::mt19937 random(o.seed);
  detail::Gaussian noise(random);
  detail::Oscillator wow(o.wow_hz, rate, detail::kTwoPi * (random() / 4294967296.0));
  detail::Oscillator flutter(o.flutter_hz, rate, detail::kTwoPi * (random() / 4294967296.0));
  const double width = o.pulse_us * 1e-6;
  const double reach = kWindow * width;
  const double alpha = o.lowpass_hz > 0 ? 1 - std::exp(-detail::kTwoPi * o.lowpass_hz / rate) : 1.0;
  const double gain = o.invert ? -o.amplitude : o.amplitude;
  const double speed = 1 + o.speed_percent / 100;
  const double end = (kept.empty() ? 0 : kept.back().position) + o.run_out_seconds;

  std::vector<float> block;
  block.reserve(detail::kBlockFrames);
  double tape = -o.lead_in_seconds;  // the tape under the head
  double filtered = 0;
  size_t first = 0;  // the first change within reach
  while (tape < end) {
    while (first < kept.size() && kept[first].position < tape - reach) ++first;
    const double v =
        speed * (1 + o.wow_percent / 100 * wow.Sine() + o.flutter_percent / 100 * flutter.Sine());
    double head = 0;
    for (size_t i = first; i < kept.size() && kept[i].position <= tape + reach; ++i) {
      const double u = 2 * (tape - kept[i].position) / width;
      head += (kept[i].high ? 1.0 : -1.0) / (1 + u * u);
    }
    filtered += alpha * (gain * head * v - filtered);
    double value = filtered;
    if (o.hiss > 0) value += o.hiss * noise.Next();
    block.push_back(static_cast<float>(std::clamp(value, -1.0, 1.0)));
    if (block.size() == detail::kBlockFrames) {
      sink.Take(block);
      block.clear();
    }
    wow.Step();
    flutter.Step();
    tape += v / rate;
  }
  if (!block.empty()) sink.Take(block);
}

}  // namespace tapesynth
