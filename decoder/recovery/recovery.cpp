// Starting recovery: how the recording is read first, and the other ways a
// disk that was not proved is read again.
#include <algorithm>
#include <cmath>
#include <vector>

#include "decoder/recovery/detail/state.h"

namespace decoder {

namespace {

using recovery::SourceSettings;

constexpr double kShortSeconds = 363e-6;  // the C64's short cycle
constexpr uint32_t kRawRate = 22050;      // a raw file whose cycles the assessment missed

int Frames(double cycle, double fraction) {
  return std::clamp(static_cast<int>(std::lround(cycle * fraction)), 1, 16);
}

// The first reading averages over about 0.4 of a short cycle. The others:
// longer averaging and a calmer tracker, for hiss; shorter averaging, for a
// dull or sparsely sampled wave; a quick tracker, for flutter; no high-pass
// and a wider hysteresis, for hum and clipping.
std::vector<SourceSettings> Variants(double short_frames) {
  SourceSettings first;
  first.detector.average_frames = Frames(short_frames, 0.4);
  std::vector<SourceSettings> v(5, first);
  v[1].detector.average_frames = Frames(short_frames, 0.55);
  v[1].detector.hysteresis = 0.3;
  v[1].tracker.gain = 0.003;
  v[1].tracker.max_gain = 0.15;
  v[2].detector.average_frames = Frames(short_frames, 0.2);
  v[2].detector.hysteresis = 0.2;
  v[3].tracker.gain = 0.012;
  v[3].tracker.min_gain = 0.1;
  v[3].tracker.max_gain = 0.4;
  v[4].detector.highpass_hz = 0;
  v[4].detector.hysteresis = 0.35;
  return v;
}

}  // namespace

void RecoveryEnd::operator()(RecoveryState* r) const {
  delete r;
}

Recovery StartRecovery(Decoder& d, uint32_t rate_hz, const Assessment& a) {
  double rate = rate_hz;
  if (rate == 0) rate = a.ShortCycle > 0 ? a.ShortCycle / kShortSeconds : kRawRate;
  const double short_frames = rate * kShortSeconds;
  const std::vector<SourceSettings> variants = Variants(short_frames);
  LogLine(d, "Recovery: reading at " + NumberText(static_cast<int32_t>(std::lround(rate))) +
                 " Hz, averaged over " + NumberText(variants.front().detector.average_frames) +
                 " frames");
  return Recovery(new RecoveryState(rate, short_frames, variants, d.run.SamplePosition));
}

}  // namespace decoder
