// The bit detector: follows the waveform frame by frame, measures each cycle
// from one minimum to the next and tells a long cycle (1) from a short one (0),
// by its peak volume when its length is too close to call.
#include <algorithm>
#include <bit>
#include <cmath>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "decoder/signal/frames.h"
#include "decoder/signal/signal.h"

namespace decoder {

namespace {

constexpr uint8_t kBitMasks[8] = {128, 64, 32, 16, 8, 4, 2, 1};
// The progress bar is looked at before each rise and fall of the waveform,
// and at least this often (in frames): every tick is seen even at 8 kHz, a
// few frames after it began.
constexpr size_t kProgressEvery = 256;

// The detector's state while one cycle is measured, kept in locals so that
// it stays in registers through the loop over frames.
struct Cycle {
  uint8_t current;
  uint8_t previous;
  Direction direction;
  Direction previous_direction;
  uint8_t peak;
  int64_t position;  // SamplePosition
  int64_t start;
};

// One frame: its direction, a maximum kept as the peak, or the minimum that
// ends the cycle (true). Steps no larger than threshold never turn the
// direction; turning points no more than min_gap frames after the start are
// noise.
inline bool Step(Cycle& c, uint8_t frame, int threshold, int64_t min_gap) {
  c.previous = c.current;
  c.current = frame;
  c.previous_direction = c.direction;
  const int step = c.previous - c.current;
  if (step > threshold) {
    c.direction = Direction::kFalling;
  } else if (-step > threshold) {
    c.direction = Direction::kRising;
  }
  ++c.position;
  if (c.direction == c.previous_direction) return false;
  const bool late = c.position - c.start > min_gap;
  if (c.direction == Direction::kFalling) {
    if (c.previous_direction == Direction::kRising && late) c.peak = c.current;
    return false;
  }
  return c.previous_direction == Direction::kFalling && c.peak > 0 && late;
}

// What the length alone says, compared with the thresholds exactly and
// strictly.
uint8_t LengthDecision(const Thresholds& t, int64_t length) {
  if (std::abs(t.SplitLength - static_cast<double>(length)) < t.DoubtMargin) return kDoubtful;
  return static_cast<double>(length) > t.SplitLength ? 1 : 0;
}

// A cycle too close to call goes by its peak volume.
[[gnu::noinline]] uint8_t DecideOnVolume(Decoder& d, const Detector& det) {
  const uint8_t bit = det.CyclePeak > (det.ShortPeak + det.LongPeak) / 2.0 ? 1 : 0;
  if (d.Run.SyncSeen && !det.quiet) {
    LogLine(d, "WARNING at " + NumberText(static_cast<int32_t>(d.Run.SamplePosition)) +
                   ": Could not decide bit 0/1 on length alone. Decided " + (bit ? "1" : "0") +
                   " on volume.");
  }
  return bit;
}

// How many frames are looked at together for the end of a rise or fall: the
// first of them that turns is found without a branch for every frame, whose
// exit would be mispredicted once in every rise and fall.
constexpr size_t kTurnBlock = 16;

#if defined(__SSE2__)
// Eight frames from p, each as F::Decode makes it, in 16-bit lanes.
template <bool kStereo, bool kSixteen>
inline __m128i DecodeEight(Frames<kStereo, kSixteen>, const uint8_t* p) {
  const auto load = [p](int i) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
  };
  if constexpr (kSixteen && kStereo) {
    // Each channel's high byte as a signed byte; the two of a frame added,
    // moved up by 256 and halved.
    const __m128i ones = _mm_set1_epi16(1), up = _mm_set1_epi32(256);
    const auto sums = [&](int i) {
      return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_srai_epi16(load(i), 8), ones), up), 1);
    };
    return _mm_packs_epi32(sums(0), sums(1));
  } else if constexpr (kSixteen) {
    return _mm_xor_si128(_mm_srli_epi16(load(0), 8), _mm_set1_epi16(0x80));
  } else if constexpr (kStereo) {
    const __m128i frames = load(0);
    return _mm_srli_epi16(
        _mm_add_epi16(_mm_and_si128(frames, _mm_set1_epi16(0xFF)), _mm_srli_epi16(frames, 8)), 1);
  } else {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
  }
}
#endif

// The first of the kTurnBlock frames at q that turns the other way by more
// than threshold from the frame before it (before is the frame ahead of q), or
// kTurnBlock where none does.
template <typename F, bool kRising>
inline size_t FirstTurn(const uint8_t* q, int before, int threshold) {
#if defined(__SSE2__)
  __m128i first = DecodeEight(F{}, q);
  __m128i second = DecodeEight(F{}, q + 8 * F::kBytes);
  if constexpr (F::kInverted) {
    const __m128i top = _mm_set1_epi16(255);
    first = _mm_sub_epi16(top, first);
    second = _mm_sub_epi16(top, second);
  }
  // Each frame's predecessor: the lanes moved up by one.
  const __m128i first_before = _mm_insert_epi16(_mm_slli_si128(first, 2), before, 0);
  const __m128i second_before = _mm_or_si128(_mm_slli_si128(second, 2), _mm_srli_si128(first, 14));
  const __m128i limit = _mm_set1_epi16(static_cast<int16_t>(threshold));
  const auto turns = [&](__m128i from, __m128i to) {
    return _mm_cmpgt_epi16(kRising ? _mm_sub_epi16(from, to) : _mm_sub_epi16(to, from), limit);
  };
  const auto mask = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(turns(first_before, first), turns(second_before, second))));
  return mask != 0 ? static_cast<size_t>(std::countr_zero(mask)) : kTurnBlock;
#else
  int prev = before;
  for (size_t k = 0; k < kTurnBlock; ++k) {
    const int cur = F::Decode(q + k * F::kBytes);
    if (kRising ? prev - cur > threshold : cur - prev > threshold) return k;
    prev = cur;
  }
  return kTurnBlock;
#endif
}

// Reads the frames of one rise (or fall) from q up to end, as far as the first
// that turns the other way by more than threshold: only that one can be a
// turning point. Returns where it stopped; turned tells whether it found one.
// The progress bar is looked at on the way in.
template <typename F, bool kRising, typename Progress>
inline const uint8_t* ScanPhase(const uint8_t* q, const uint8_t* end, int threshold,
                                uint8_t& previous, uint8_t& current, bool& turned,
                                Progress& progress) {
  int prev = previous, cur = current;  // frame values as int: no narrowing in the loop
  progress(q);
  while (static_cast<size_t>(end - q) >= kTurnBlock * F::kBytes) {
    const size_t k = FirstTurn<F, kRising>(q, cur, threshold);
    if (k < kTurnBlock) {
      prev = k == 0 ? cur : F::Decode(q + (k - 1) * F::kBytes);
      cur = F::Decode(q + k * F::kBytes);
      q += (k + 1) * F::kBytes;
      turned = true;
      previous = static_cast<uint8_t>(prev);
      current = static_cast<uint8_t>(cur);
      return q;
    }
    prev = F::Decode(q + (kTurnBlock - 2) * F::kBytes);
    cur = F::Decode(q + (kTurnBlock - 1) * F::kBytes);
    q += kTurnBlock * F::kBytes;
  }
  while (q != end) {
    prev = cur;
    cur = F::Decode(q);
    q += F::kBytes;
    if (kRising ? prev - cur > threshold : cur - prev > threshold) {
      turned = true;
      break;
    }
  }
  previous = static_cast<uint8_t>(prev);
  current = static_cast<uint8_t>(cur);
  return q;
}

// The frames of F as they are, or turned upside down for a recording whose
// polarity is inverted: its cycles then run from maximum to maximum.
template <typename F, bool kUpsideDown>
struct Turned : F {
  static constexpr bool kInverted = kUpsideDown;
  static int Decode(const uint8_t* p) { return kInverted ? 255 - F::Decode(p) : F::Decode(p); }
};

// ReadBits for one sample format. Each frame does what the reader and the
// keyboard poll would do one call at a time; where neither can do anything but
// count (within a read block, between keyboard polls) the frames are taken
// straight from the buffer, and the counts are brought up to date before
// anything else looks at them. The progress bar is looked at before each rise
// and fall, at least every kProgressEvery frames. The state stays in locals
// from one bit to the next of a run.
template <typename F>
size_t ReadBitsIn(Decoder& d, Detector& det, std::span<uint8_t> out, StopByte& stop) {
  constexpr bool kInverted = F::kInverted;
  Reader& r = d.Reader;
  RunState& run = d.Run;
  const platform::TickSource& ticks = d.Host.ticks;
  const int threshold = d.Settings.VolumeThreshold;
  const int64_t min_gap = det.min_gap;
  Cycle c{det.current, det.previous,       det.direction,     det.previous_direction,
          0,           run.SamplePosition, run.SamplePosition};
  det.cycle_start = c.start;
  auto store = [&] {
    det.current = c.current;
    det.previous = c.previous;
    det.direction = c.direction;
    det.previous_direction = c.previous_direction;
    det.CyclePeak = c.peak;
    run.SamplePosition = c.position;
  };
  size_t taken = 0;
  unsigned last = stop.last_eight;
  // The bit of the cycle just ended (decided) or cut off by the end or a
  // stop; true when the run goes on with the next cycle, as a caller reading
  // one bit at a time would go on.
  auto emit = [&](bool decided) {
    uint8_t bit = 0;
    if (decided) {
      const int64_t length = c.position - c.start;
      const uint8_t decision = length < 256 ? det.decisions[static_cast<size_t>(length)]
                                            : LengthDecision(det.thresholds, length);
      if (decision == kDoubtful) {
        store();
        bit = DecideOnVolume(d, det);
      } else {
        bit = decision;
      }
    }
    out[taken++] = bit;
    last = (last << 1 | bit) & 0xFF;
    if (taken == out.size() || last == stop.value || r.SoundEnded || run.StopRequested) {
      return false;
    }
    c.peak = 0;
    c.start = c.position;
    det.cycle_start = c.start;
    return true;
  };
  bool going = !out.empty() && !r.SoundEnded && !run.StopRequested;
  while (going) {
    if (r.SoundEnded || run.StopRequested) {
      emit(false);
      break;
    }
    // Frames that leave at least one byte in the block and end before the
    // next keyboard poll.
    const size_t fast =
        std::min<size_t>(F::Whole(r), kInterruptPollPeriod - 1u - run.InterruptPolls);
    if (fast == 0) {
      store();
      CheckUserInterrupt(d);
      ShowProgress(d);
      const uint8_t frame = ReadFrame(r, d.Format);
      if (Step(c, kInverted ? static_cast<uint8_t>(255 - frame) : frame, threshold, min_gap)) {
        going = emit(true);
      }
      continue;
    }
    const uint8_t* p = F::Next(r);
    const uint8_t* const end = p + fast * F::kBytes;
    const uint8_t* counted = p;  // the reader's counts are up to here
    auto count = [&](const uint8_t* upto) {
      const auto frames = static_cast<size_t>(upto - counted) / F::kBytes;
      F::Take(r, frames);
      run.InterruptPolls = static_cast<uint16_t>(run.InterruptPolls + frames);
      counted = upto;
    };
    uint16_t progress_tick = d.Out.ProgressTick;
    // The progress bar, redrawn when the tick has moved, for the frame at q.
    auto progress = [&](const uint8_t* q) {
      const auto tick = static_cast<uint16_t>(ticks.Ticks());
      if (tick == progress_tick) [[likely]]
        return;
      count(q);
      progress_tick = d.Out.ProgressTick = tick;
      DrawProgress(d);
    };
    while (p != end && going) {
      bool decided = false;
      if (c.direction == Direction::kNone) {  // the first frames after a reset
        progress(p);
        decided = Step(c, static_cast<uint8_t>(F::Decode(p)), threshold, min_gap);
        p += F::kBytes;
      } else {
        const bool rising = c.direction == Direction::kRising;
        const uint8_t* const stop = static_cast<size_t>(end - p) > kProgressEvery * F::kBytes
                                        ? p + kProgressEvery * F::kBytes
                                        : end;
        bool turned = false;
        const uint8_t* q =
            rising
                ? ScanPhase<F, true>(p, stop, threshold, c.previous, c.current, turned, progress)
                : ScanPhase<F, false>(p, stop, threshold, c.previous, c.current, turned, progress);
        c.position += static_cast<int64_t>(static_cast<size_t>(q - p) / F::kBytes);
        c.previous_direction = c.direction;
        p = q;
        if (!turned) continue;
        c.direction = rising ? Direction::kFalling : Direction::kRising;
        const bool late = c.position - c.start > min_gap;
        if (rising) {
          if (late) c.peak = c.current;  // a maximum
        } else {
          decided = c.peak > 0 && late;  // a minimum, which ends the cycle
        }
      }
      if (decided) going = emit(true);
    }
    count(p);
  }
  store();
  stop.last_eight = last;
  return taken;
}

}  // namespace

void SetThresholds(Detector& det, const Thresholds& t) {
  det.thresholds = t;
  det.min_gap = static_cast<int64_t>(std::floor(t.HalfGap));
  for (size_t length = 0; length < det.decisions.size(); ++length) {
    det.decisions[length] = LengthDecision(t, static_cast<int64_t>(length));
  }
}

void StartDetector(Detector& det, const Assessment& a) {
  SetThresholds(det, DeriveThresholds(a));
  det.ShortPeak = a.ShortPeak;
  det.LongPeak = a.LongPeak;
}

void ResetDetector(Detector& det) {
  det.current = 0;
  det.previous = 0;
  det.direction = Direction::kNone;
  det.previous_direction = Direction::kNone;
  det.CyclePeak = 0;
}

size_t ReadBits(Decoder& d, Detector& det, std::span<uint8_t> out, StopByte& stop) {
  return WithFrames(d.Format, [&](auto frames) {
    using F = decltype(frames);
    return det.inverted ? ReadBitsIn<Turned<F, true>>(d, det, out, stop)
                        : ReadBitsIn<Turned<F, false>>(d, det, out, stop);
  });
}

uint8_t ReadBit(Decoder& d, Detector& det) {
  uint8_t bit = 0;  // 0 where the recording ends or a stop is asked for first
  StopByte never;
  ReadBits(d, det, {&bit, 1}, never);
  return bit;
}

uint8_t ReadTapeByte(Decoder& d, Detector& det) {
  uint8_t bits[8] = {};  // 0 where the recording ends or a stop is asked for first
  StopByte never;
  ReadBits(d, det, bits, never);
  uint8_t value = 0;
  for (int i = 0; i < 8; ++i) {
    if (bits[i] == 1) value |= kBitMasks[i];
  }
  return value;
}

}  // namespace decoder
