// Frames in, events out: the loop over every frame of the recording.
#include "decoder/recovery/detail/bit_source.h"

#include <algorithm>

#include "decoder/recovery/detail/wide_frames.h"

namespace decoder::recovery {

BitSource::BitSource(const SourceSettings& s, double rate_hz, double nominal_short_frames,
                     int64_t first_frame)
    : detector_(s.detector, rate_hz, nominal_short_frames * kNominalRatio, first_frame),
      cycles_{CycleReader(true, s.tracker), CycleReader(false, s.tracker)} {}

void BitSource::Warm(double level, int p, double short_frames, double ratio) {
  detector_.SetLevel(level);
  cycles_[static_cast<size_t>(p)].Warm(short_frames, ratio);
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

void BitSource::TakeCrossing() {
  for (size_t p = 0; p < kPolarities; ++p) {
    if (reading_[p]) cycles_[p].Take(detector_.crossing(), queues_[p]);
  }
}

// Reads frames until a wanted queue holds an event. Within a read block and
// between keyboard polls the frames are taken straight from the buffer; the
// reader's counts are brought up to date before anything else looks at them.
template <typename F>
bool BitSource::Pump(Decoder& d, unsigned wanted) {
  Reader& r = d.reader;
  RunState& run = d.run;
  while (!Ready(wanted)) {
    if (r.SoundEnded || run.StopRequested) return false;
    const size_t fast = std::min<size_t>(F::Whole(r), kInterruptPollPeriod - 1u - run.interrupt_polls);
    if (fast == 0) {
      run.SamplePosition = detector_.frame();
      CheckUserInterrupt(d);
      ShowProgress(d);
      if (detector_.Feed(ReadWideFrame(r, d.format))) TakeCrossing();
      continue;
    }
    ShowProgress(d);
    const uint8_t* p = F::Next(r);
    size_t taken = 0;
    while (taken < fast) {
      taken += detector_.Scan<F::kBytes>(p + taken * F::kBytes, fast - taken, F::Decode);
      if (detector_.crossed()) {
        TakeCrossing();
        if (Ready(wanted)) break;
      }
    }
    F::Take(r, taken);
    run.interrupt_polls = static_cast<uint16_t>(run.interrupt_polls + taken);
  }
  run.SamplePosition = detector_.frame();
  return true;
}

bool BitSource::PumpFor(Decoder& d, unsigned wanted) {
  const SampleFormat& f = d.format;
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
  return true;
}

bool BitSource::NextEither(Decoder& d, BitEvent& e, int& p) {
  if (queues_[0].empty() && queues_[1].empty() && !PumpFor(d, 3u)) return false;
  p = queues_[0].empty() ? 1 : 0;
  e = queues_[static_cast<size_t>(p)].Pop();
  return true;
}

}  // namespace decoder::recovery
