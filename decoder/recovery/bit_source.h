// The bit source of recovery: frames from the buffered reader at their full
// precision, the crossing detector, and the cycles of both polarities, each
// handing its bits and gaps into a queue of its own.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "decoder/frame/frame.h"
#include "decoder/recovery/crossings.h"
#include "decoder/recovery/cycles.h"
#include "decoder/recovery/events.h"
#include "decoder/recovery/kept_wave.h"
#include "decoder/recovery/wide_frames.h"

namespace decoder::recovery {

// One way of reading the recording; a disk that was not proved is read again
// with others.
struct SourceSettings {
  DetectorSettings detector;
  TrackerSettings tracker;
  ChannelMix channels;
};

// Polls the keyboard for Q or Esc now, as CheckUserInterrupt does on its
// last call of kInterruptPollPeriod, for work that reads no frames; true when the run
// is to stop.
inline bool AskedToStop(Decoder& d) {
  d.Run.InterruptPolls = kInterruptPollPeriod - 1;
  CheckUserInterrupt(d);
  return d.Run.StopRequested;
}

// Polarity 0 reads cycles from rising crossing to rising crossing, as the C64
// writes them; polarity 1 from falling to falling, for an inverted recording.
constexpr int kPolarities = 2;

class BitSource {
 public:
  // nominal_short_frames: a short cycle at the normal speed. Frames are
  // counted from first_frame.
  BitSource(const SourceSettings& s, double rate_hz, double nominal_short_frames,
            int64_t first_frame);

  // The next event of polarity p, reading frames as needed; false when the
  // recording ends or a stop is asked for first.
  bool Next(Decoder& d, int p, BitEvent& e);
  // The next event of either polarity read; p tells which.
  bool NextEither(Decoder& d, BitEvent& e, int& p);
  // Reads only polarity p (or both again, for -1); the other's queue empties.
  void ReadOnly(int p);

  // Whether a quick plain reading of a data field first pays: not at a low
  // rate, where the full reading is already about as thin.
  bool QuickReadingPays() const { return detector_.Dense(); }
  double level() const { return detector_.level(); }
  const CycleReader& cycles(int p) const { return cycles_[static_cast<size_t>(p)]; }
  // Starts from what an earlier reading learnt.
  void Warm(double level, int p, double short_frames, double ratio);
  // From now on keeps the frames read and where each event Next hands on
  // was decided, into wave (none: no longer).
  void Keep(KeptWave* wave);

 private:
  template <typename F>
  bool Pump(Decoder& d, unsigned wanted);
  bool PumpFor(Decoder& d, unsigned wanted);
  bool Ready(unsigned wanted) const;
  void TakeCrossing(const Crossing& c);
  // n frames from p into block_, the channels put together as the mix says.
  template <typename F>
  void Mix(const uint8_t* p, size_t n);

  ChannelMix mix_;
  CrossingDetector detector_;
  std::array<CycleReader, kPolarities> cycles_;
  std::array<EventQueue, kPolarities> queues_;
  std::array<bool, kPolarities> reading_{true, true};
  std::vector<int32_t> block_;
  // Lining up a lagging channel: the earlier one's last frames, then a block.
  std::vector<int32_t> early_;
  std::vector<int32_t> late_;
  KeptWave* kept_ = nullptr;
};

}  // namespace decoder::recovery
