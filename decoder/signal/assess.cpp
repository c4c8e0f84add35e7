// The sound assessment: 100 short windows spread over the recording tell how
// loud it is and how long its two kinds of cycle are.
#include <array>
#include <cmath>

#include "decoder/signal/frames.h"
#include "decoder/signal/signal.h"

namespace decoder {

namespace {

constexpr int kWindows = 100;
constexpr int kMaxCycles = 255;
constexpr int kMaxFrames = 20000;
constexpr unsigned kRareCount = 16;  // lengths seen fewer times are never chosen
constexpr int kLowDifference = 20;   // volumes closer than this are warned about
constexpr int kFewestStreamWindows = 10;

using Histogram = std::array<unsigned, 256>;

// The length seen most often; of equally frequent ones the greatest; 0 when
// nothing was seen.
uint8_t MostFrequentLength(const Histogram& lengths) {
  unsigned best_count = 0;
  int best = 0;
  for (int length = 0; length < 256; ++length) {
    if (lengths[length] > 0 && lengths[length] >= best_count) {
      best_count = lengths[length];
      best = length;
    }
  }
  return static_cast<uint8_t>(best);
}

uint8_t MeanValue(const Histogram& values) {
  uint64_t sum = 0, count = 0;
  for (int v = 0; v < 256; ++v) {
    sum += static_cast<uint64_t>(v) * values[v];
    count += values[v];
  }
  return count == 0 ? 0 : static_cast<uint8_t>(sum / count);
}

uint8_t RoundHalfUp(double x) {
  return static_cast<uint8_t>(std::floor(x + 0.5));
}

// Of the windows' values, the most frequent one that is not 0; of equally
// frequent ones the smallest.
template <typename Field>
uint8_t MostFrequentValue(const std::array<Assessment, kWindows>& windows, Field field) {
  Histogram counts{};
  for (const Assessment& w : windows) ++counts[w.*field];
  unsigned best_count = 0;
  uint8_t best = 0;
  for (int v = 1; v < 256; ++v) {
    if (counts[v] > best_count) {
      best_count = counts[v];
      best = static_cast<uint8_t>(v);
    }
  }
  return best;
}

template <typename Field>
uint8_t MeanOfNonZero(const std::array<Assessment, kWindows>& windows, Field field) {
  unsigned sum = 0, count = 0;
  for (const Assessment& w : windows) {
    if (w.*field != 0) {
      sum += w.*field;
      ++count;
    }
  }
  return count == 0 ? 0 : RoundHalfUp(static_cast<double>(sum) / count);
}

void Warn(Decoder& d, std::initializer_list<const char*> lines) {
  for (const char* line : lines) ReportLine(d, line);
}

}  // namespace

void ReportAssessmentWarnings(Decoder& d, const Assessment& a) {
  if (a.VolumeMin >= a.VolumeMax) {
    Warn(d, {"Warning: Failed to assess max & min peak volumes.",
             "         If errors are produced, resample and",
             "         check that sample rate is sufficient."});
  } else {
    if (a.VolumeMin > 128 || a.VolumeMax > 230) {
      Warn(d, {"Warning: Sampling volume is high. If errors are",
               "         produced, resample with reduced sampling volume."});
    }
    if (a.VolumeMin < 32 || a.VolumeMax < 128) {
      Warn(d, {"Warning: Sampling volume is low. If errors are",
               "         produced, resample with increased sampling volume."});
    }
    if (a.VolumeMax - a.VolumeMin < kLowDifference) {
      // "Minumum" is the old program's spelling, kept as the message stands.
      Warn(d, {"Warning: Minumum-Maximum volume difference is low. If errors are",
               "         produced, check sampling volume and resample."});
    }
  }
  const int gap = a.LongCycle - a.ShortCycle;
  if (std::abs(gap) < 4 || std::abs(1.5 * a.ShortCycle - a.LongCycle) > 2) {
    Warn(d, {"Warning: Possible difficulties discovered in differentiating between",
             "         1 and 0 bits. Check that sample rate is sufficient."});
  }
  if (a.LongPeak > 210) {
    Warn(d, {"Warning: Volume is quite high. Check that the peak",
             "         volumes do not go out of the scale."});
  }
}

namespace {

// What one window's frames show: the histograms and the cycles in order.
struct WindowCounts {
  Histogram minima{}, maxima{}, lengths{};
  std::array<uint8_t, kMaxCycles> cycle_length{}, cycle_peak{};
  int cycles = 0;
};

template <typename F>
WindowCounts CountWindow(Decoder& d, int64_t start) {
  Reader& r = d.Reader;
  WindowCounts w;
  Direction direction = Direction::kNone;
  uint8_t current = 0;
  int frames = 0;
  int64_t position = start;
  int64_t last_minimum = start;
  uint8_t peak = 0;
  auto frame = [&](uint8_t value) {
    ++frames;
    const uint8_t previous = current;
    current = value;
    const Direction previous_direction = direction;
    direction = previous > current ? Direction::kFalling : Direction::kRising;
    if (previous_direction == Direction::kRising && direction == Direction::kFalling) {
      ++w.maxima[current];
      peak = current;
    }
    if (previous_direction == Direction::kFalling && direction == Direction::kRising && peak > 0) {
      ++w.minima[current];
      const int64_t length = position - last_minimum;
      if (length < 256) {
        ++w.lengths[length];
        w.cycle_length[w.cycles] = static_cast<uint8_t>(length);
        w.cycle_peak[w.cycles] = peak;
      }
      ++w.cycles;
      last_minimum = position;
      peak = 0;
    }
    ++position;
  };
  while (!r.SoundEnded && w.cycles < kMaxCycles && frames < kMaxFrames) {
    const size_t whole = std::min<size_t>(F::Whole(r), kMaxFrames - frames);
    if (whole == 0) {
      frame(ReadFrame(r, d.Format));
      continue;
    }
    const uint8_t* p = F::Next(r);
    size_t n = 0;
    for (; n < whole && w.cycles < kMaxCycles; ++n, p += F::kBytes) {
      frame(static_cast<uint8_t>(F::Decode(p)));
    }
    F::Take(r, n);
  }
  return w;
}

}  // namespace

Assessment AssessWindow(Decoder& d, int64_t start) {
  SeekSound(d.Reader, start);
  WindowCounts w =
      WithFrames(d.Format, [&](auto frames) { return CountWindow<decltype(frames)>(d, start); });
  Histogram& lengths = w.lengths;
  const int cycles = w.cycles;

  for (unsigned& count : lengths) {
    if (count < kRareCount) count = 0;
  }
  uint8_t short_length = MostFrequentLength(lengths);
  for (int i : {-1, 0, 1}) lengths[static_cast<uint8_t>(short_length + i)] = 0;
  uint8_t long_length = MostFrequentLength(lengths);

  Assessment a;
  a.VolumeMin = MeanValue(w.minima);
  a.VolumeMax = MeanValue(w.maxima);
  // The long cycle must be the longer one, and at most twice the short one.
  if (!(long_length > short_length &&
        long_length - 1.5 * short_length <= (long_length - short_length) / 2.0)) {
    short_length = long_length = 0;
  }
  a.ShortCycle = short_length;
  a.LongCycle = long_length;
  if (short_length > 0 && long_length > 0) {
    auto mean_peak = [&](uint8_t length) {
      unsigned sum = 0, count = 0;
      for (int i = 0; i < std::min(cycles, kMaxCycles); ++i) {
        if (w.cycle_length[i] == length) {
          sum += w.cycle_peak[i];
          ++count;
        }
      }
      return count == 0 ? uint8_t{0} : RoundHalfUp(static_cast<double>(sum) / count);
    };
    a.ShortPeak = mean_peak(short_length);
    a.LongPeak = mean_peak(long_length);
  }
  return a;
}

namespace {

using Windows = std::array<Assessment, kWindows>;

void ShowAssessed(Decoder& d, int windows) {
  d.Host.screen.GotoXY(d.Out.LineColumn, d.Out.LineRow);
  d.Host.screen.Write("Assessing sound file " + NumberText(windows) + "%");
}

// A file's windows are spread over the whole of it.
void SpreadWindows(Decoder& d, Windows& windows) {
  const int64_t step = d.Out.SoundFileSize / 101;
  for (int w = 1; w <= kWindows; ++w) {
    windows[w - 1] = AssessWindow(d, w * step);
    ShowAssessed(d, w);
  }
}

// A window of the tape's signal: both kinds of cycle, and volumes at least as
// far apart as the warning about a low difference asks. Hiss and silence
// have cycles of every length, but no such volumes.
bool HoldsSignal(const Assessment& a) {
  return a.ShortCycle > 0 && a.LongCycle > 0 && a.VolumeMax >= a.VolumeMin + kLowDifference;
}

// A recording still coming in has no size to spread the windows over. They
// follow one another from its start, and the first 100 that hold the tape's
// signal count: those before hold the silence and the leader before the first
// block. Where the signal pauses after ten or more (between two segments, or
// after a short tape), those are enough: the assessment does not wait for a
// tape that may never go on. Decoding then starts again at the first byte, so
// the windows stay within the half of the stream that its spool surely keeps.
void WindowsAsTheyCome(Decoder& d, Windows& windows) {
  Reader& r = d.Reader;
  const int64_t limit = r.Spool->capacity() / 2;
  Windows first{};  // what a stream without the signal is assessed by
  int counted = 0;
  int read = 0;
  for (int64_t start = 0; counted < kWindows && !r.SoundEnded && start < limit;
       start = r.FilePosition - r.BytesLeft) {
    const Assessment a = AssessWindow(d, start);
    if (read < kWindows) first[read++] = a;
    if (!HoldsSignal(a)) {
      if (counted >= kFewestStreamWindows) break;
      continue;
    }
    windows[counted++] = a;
    ShowAssessed(d, counted);
  }
  if (counted == 0) windows = first;
}

}  // namespace

Assessment AssessSound(Decoder& d) {
  platform::TextScreen& screen = d.Host.screen;
  screen.GotoXY(d.Out.LineColumn, d.Out.LineRow);
  screen.Write("Assessing sound file...");
  Windows windows{};
  if (d.Reader.Spooled) {
    WindowsAsTheyCome(d, windows);
  } else {
    SpreadWindows(d, windows);
  }
  ++d.Out.LineRow;
  Assessment a;
  a.ShortPeak = MeanOfNonZero(windows, &Assessment::ShortPeak);
  a.LongPeak = MeanOfNonZero(windows, &Assessment::LongPeak);
  a.VolumeMax = MostFrequentValue(windows, &Assessment::VolumeMax);
  a.VolumeMin = MostFrequentValue(windows, &Assessment::VolumeMin);
  a.ShortCycle = MostFrequentValue(windows, &Assessment::ShortCycle);
  a.LongCycle = MostFrequentValue(windows, &Assessment::LongCycle);
  ReportAssessmentWarnings(d, a);
  d.Reader.SoundEnded = false;
  return a;
}

Thresholds DeriveThresholds(const Assessment& a) {
  const int gap = a.LongCycle - a.ShortCycle;
  Thresholds t;
  t.SplitLength = (a.ShortCycle + a.LongCycle) / 2.0;
  t.HalfGap = gap / 2.0;
  // Half the gap divided by 3.4, as gap * 5 / 34: exact whenever the result
  // is a multiple of 0.5, which the detector's strict comparison relies on.
  t.DoubtMargin = gap * 5 / 34.0;
  return t;
}

}  // namespace decoder
