// Frames in, events out: the loop over every frame of the recording.
#include "decoder/recovery/bit_source.h"

#include <algorithm>
#include <cstdlib>

namespace decoder::recovery {

BitSource::BitSource(const SourceSettings& s, double rate_hz, double nominal_short_frames,
                     int64_t first_frame)
    : mix_(s.channels),
      detector_(s.detector, rate_hz, nominal_short_frames * kNominalRatio, first_frame),
      cycles_{CycleReader(true, s.tracker), CycleReader(false, s.tracker)},
      block_(CrossingDetector::kMaxFrames),
      early_(static_cast<size_t>(std::abs(s.channels.lag)) + CrossingDetector::kMaxFrames, 0),
      late_(CrossingDetector::kMaxFrames) {}

void BitSource::Warm(double level, int p, double short_frames, double ratio) {
  detector_.SetLevel(level);
  cycles_[static_cast<size_t>(p)].Warm(short_frames, ratio);
}

void BitSource::Keep(KeptWave* wave) {
  kept_ = wave;
  if (wave) wave->first_frame = detector_.frame();
}

void BitSource::ReadOnly(int p) {
  for (int q = 0; q < kPolarities; ++q) {
    reading_[static_cast<size_t>(q)] = p < 0 || q == p;
    if (!reading_[static_cast<size_t>(q)]) queues_[static_cast<size_t>(q)].Clear();
  }
}

bool BitSource::Ready(unsigned wanted) const {
  for (size_t p = 0; p < kPolarities; ++p) {
    if ((wanted & (1u << p)) && !queues_[p].empty()) return true;
  }
  return false;
}

void BitSource::TakeCrossing(const Crossing& c) {
  for (size_t p = 0; p < kPolarities; ++p) {
    if (reading_[p]) cycles_[p].Take(c, queues_[p]);
  }
}

template <typename F>
void BitSource::Mix(const uint8_t* p, size_t n) {
  int32_t* out = block_.data();
  if (!F::kStereoFrames || mix_.Plain()) {
    for (size_t i = 0; i < n; ++i) out[i] = F::Decode(p + i * F::kBytes);
    return;
  }
  if (mix_.use != ChannelMix::Use::kBoth) {
    const unsigned at = mix_.use == ChannelMix::Use::kLeft ? 0 : F::kSampleBytes;
    for (size_t i = 0; i < n; ++i) out[i] = 2 * F::Sample(p + i * F::kBytes + at);
    return;
  }
  // The channel that comes first waits for the other, lag frames.
  const size_t lag = static_cast<size_t>(std::abs(mix_.lag));
  const bool right_late = mix_.lag > 0;
  int32_t* early = early_.data();
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* f = p + i * F::kBytes;
    early[lag + i] = right_late ? F::Left(f) : F::Right(f);
    late_[i] = right_late ? F::Right(f) : F::Left(f);
  }
  const int32_t right_sign = mix_.sign;
  for (size_t i = 0; i < n; ++i) {
    out[i] = right_late ? early[i] + right_sign * late_[i] : late_[i] + right_sign * early[i];
  }
  std::copy(early + n, early + n + lag, early);
}

// Reads frames until a wanted queue holds an event. Within a read block and
// between keyboard polls the frames are taken straight from the buffer, a
// block at a time; the reader's counts are brought up to date before
// anything else looks at them.
template <typename F>
bool BitSource::Pump(Decoder& d, unsigned wanted) {
  Reader& r = d.Reader;
  RunState& run = d.Run;
  auto take = [this](const Crossing& c) { TakeCrossing(c); };
  while (!Ready(wanted)) {
    if (run.StopRequested) return false;
    if (r.SoundEnded) {
      // No more crossings come to decide a split half waiting in a reader.
      for (size_t p = 0; p < kPolarities; ++p) {
        if (reading_[p]) cycles_[p].End(queues_[p]);
      }
      if (!Ready(wanted)) return false;
      break;
    }
    const size_t fast =
        std::min({F::Whole(r), static_cast<size_t>(kInterruptPollPeriod - 1u - run.InterruptPolls),
                  CrossingDetector::kMaxFrames});
    size_t n = fast;
    if (fast == 0) {
      run.SamplePosition = detector_.frame();
      CheckUserInterrupt(d);
      ShowProgress(d);
      uint8_t bytes[4] = {};
      ReadFrameBytes(r, d.Format, bytes);
      Mix<F>(bytes, 1);
      n = 1;
    } else {
      ShowProgress(d);
      Mix<F>(F::Next(r), fast);
      F::Take(r, fast);
      run.InterruptPolls = static_cast<uint16_t>(run.InterruptPolls + fast);
    }
    if (kept_) {
      for (size_t i = 0; i < n && !kept_->Full(); ++i) {
        kept_->frames.push_back(static_cast<int16_t>(block_[i] >> 1));
      }
    }
    detector_.Take(block_.data(), n, take);
  }
  run.SamplePosition = detector_.frame();
  return true;
}

bool BitSource::PumpFor(Decoder& d, unsigned wanted) {
  const SampleFormat& f = d.Format;
  if (f.StereoSound) {
    return f.SixteenBitSound ? Pump<WideFrames<true, true>>(d, wanted)
                             : Pump<WideFrames<true, false>>(d, wanted);
  }
  return f.SixteenBitSound ? Pump<WideFrames<false, true>>(d, wanted)
                           : Pump<WideFrames<false, false>>(d, wanted);
}

bool BitSource::Next(Decoder& d, int p, BitEvent& e) {
  const auto q = static_cast<size_t>(p);
  if (queues_[q].empty() && !PumpFor(d, 1u << q)) return false;
  e = queues_[q].Pop();
  if (kept_ && !kept_->Full()) {
    kept_->ends.push_back(e.gap ? -1 : e.frame);
  }
  return true;
}

bool BitSource::NextEither(Decoder& d, BitEvent& e, int& p) {
  if (queues_[0].empty() && queues_[1].empty() && !PumpFor(d, 3u)) return false;
  p = queues_[0].empty() ? 1 : 0;
  e = queues_[static_cast<size_t>(p)].Pop();
  return true;
}

}  // namespace decoder::recovery
