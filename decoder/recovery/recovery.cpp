// Starting recovery: how the recording is read first, and the other ways a
// disk that was not proved is read again.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "decoder/recovery/channels.h"
#include "decoder/recovery/state.h"

namespace decoder::recovery {

namespace {

constexpr double kShortSeconds = 363e-6;  // the C64's short cycle
constexpr uint32_t kRawRate = 22050;      // a raw file whose cycles the assessment missed
// A header's rate outside these is damage: the cycles tell the rate instead.
constexpr uint32_t kLowestRate = 2000;
constexpr uint32_t kHighestRate = 768000;

int AveragingFrames(double cycle, double fraction) {
  return std::clamp(static_cast<int>(std::lround(cycle * fraction)), 1, 16);
}

std::string MixText(const ChannelMix& mix) {
  std::string text = "Recovery: the right channel ";
  if (mix.lag != 0) {
    text += "comes " + NumberText(std::abs(mix.lag)) + " frames " +
            (mix.lag > 0 ? "after" : "before") + " the left";
    if (mix.sign < 0) text += " and ";
  }
  if (mix.sign < 0) text += "is turned over";
  return text + "; the two are lined up before they are added";
}

// The settings a disk is read with, the first reading's first: what differs
// from the defaults, and how much of a short cycle the average is taken over.
struct ReadingSettings {
  double averaged_cycle;
  DetectorSettings detector;  // its average_frames set from averaged_cycle
  TrackerSettings tracker;
};
constexpr ReadingSettings kReadingSettings[] = {
    // The first reading: the defaults.
    {0.4, {}, {}},
    // Hiss: longer averaging and a calmer tracker.
    {0.55, {.hysteresis = 0.3}, {.gain = 0.003, .max_gain = 0.15}},
    // A dull or sparsely sampled wave: shorter averaging.
    {0.2, {.hysteresis = 0.2}, {}},
    // Flutter: a quick tracker.
    {0.4, {}, {.gain = 0.012, .min_gain = 0.1, .max_gain = 0.4}},
    // Hum and clipping: no high-pass and a wider hysteresis.
    {0.4, {.highpass_hz = 0, .hysteresis = 0.35}, {}},
};

SourceSettings Settings(const ReadingSettings& row, double short_frames, const ChannelMix& mix) {
  SourceSettings s{row.detector, row.tracker, mix};
  s.detector.average_frames = AveragingFrames(short_frames, row.averaged_cycle);
  return s;
}

std::vector<SourceSettings> Variants(double short_frames, const ChannelMix& mix, bool stereo) {
  std::vector<SourceSettings> v;
  for (const ReadingSettings& row : kReadingSettings) v.push_back(Settings(row, short_frames, mix));
  // A stereo recording is read one channel at a time too: one may hold the
  // wave better than both together.
  if (stereo) {
    for (const auto use : {ChannelMix::Use::kLeft, ChannelMix::Use::kRight}) {
      ChannelMix one;
      one.use = use;
      v.push_back(Settings(kReadingSettings[0], short_frames, one));
    }
  }
  return v;
}

// About two seconds of a search's work on a machine of today, for every
// minute of recording.
constexpr double kWorkPerMinute = 1.5e9;

}  // namespace

int64_t RecoveryState::WorkGranted(int64_t frames) const {
  return static_cast<int64_t>(static_cast<double>(frames) / (rate_hz * 60) * kWorkPerMinute);
}

void RecoveryEnd::operator()(RecoveryState* r) const {
  delete r;
}

Recovery StartRecovery(Decoder& d, uint32_t rate_hz, const Assessment& a) {
  double rate = rate_hz;
  const bool possible = rate_hz >= kLowestRate && rate_hz <= kHighestRate;
  if (!possible) rate = a.ShortCycle > 0 ? a.ShortCycle / kShortSeconds : kRawRate;
  if (!possible && rate_hz != 0) {
    LogLine(d, "Recovery: the header's rate of " + std::to_string(rate_hz) +
                   " Hz cannot be; the cycles tell the rate");
  }
  const double short_frames = rate * kShortSeconds;
  const ChannelMix mix = MeasureChannels(d, rate);
  if (!mix.Plain()) LogLine(d, MixText(mix));
  const std::vector<SourceSettings> variants = Variants(short_frames, mix, d.Format.StereoSound);
  LogLine(d, "Recovery: reading at " + NumberText(static_cast<int32_t>(std::lround(rate))) +
                 " Hz, averaged over " + NumberText(variants.front().detector.average_frames) +
                 " frames");
  return Recovery(new RecoveryState(rate, short_frames, variants, d.Run.SamplePosition));
}

}  // namespace decoder::recovery
