// The detector against a plain reading of its rules, frame by frame through
// the reader: on long, rough recordings in every sample format, the same bits
// at the same positions, and the same state of the reader and the polls.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "decoder/signal/signal.h"
#include "tests/support/memory_host.h"
#include "tests/support/temp_dir.h"

namespace {

using decoder::Direction;

// ReadBit as its rules say it, one frame at a time.
uint8_t ReferenceBit(decoder::Decoder& d, decoder::Detector& det) {
  det.CyclePeak = 0;
  det.cycle_start = d.Run.SamplePosition;
  while (!d.Reader.SoundEnded && !d.Run.StopRequested) {
    decoder::CheckUserInterrupt(d);
    decoder::ShowProgress(d);
    det.previous = det.current;
    const uint8_t frame = decoder::ReadFrame(d.Reader, d.Format);
    det.current = det.inverted ? static_cast<uint8_t>(255 - frame) : frame;  // maximum to maximum
    det.previous_direction = det.direction;
    if (std::abs(det.previous - det.current) > d.Settings.VolumeThreshold) {
      det.direction = det.previous > det.current ? Direction::kFalling : Direction::kRising;
    }
    const double elapsed = static_cast<double>(++d.Run.SamplePosition - det.cycle_start);
    const decoder::Thresholds& t = det.thresholds;
    if (det.previous_direction == Direction::kRising && det.direction == Direction::kFalling &&
        elapsed > t.HalfGap) {
      det.CyclePeak = det.current;
    }
    if (det.previous_direction == Direction::kFalling && det.direction == Direction::kRising &&
        det.CyclePeak > 0 && elapsed > t.HalfGap) {
      if (std::abs(t.SplitLength - elapsed) < t.DoubtMargin) {
        return det.CyclePeak > (det.ShortPeak + det.LongPeak) / 2.0 ? 1 : 0;
      }
      return elapsed > t.SplitLength ? 1 : 0;
    }
  }
  return 0;
}

// A rough recording: cycles of 10 to 30 frames, noise, flat stretches,
// silence, in the byte layout of the format.
std::vector<uint8_t> Rough(const decoder::SampleFormat& f, uint32_t seed, size_t frames) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes;
  auto put = [&](int value8) {  // one frame of an 8-bit value
    value8 = std::clamp(value8, 0, 255);
    for (int channel = 0; channel < (f.StereoSound ? 2 : 1); ++channel) {
      const int v = std::clamp(value8 + (channel ? static_cast<int>(random() % 3) - 1 : 0), 0, 255);
      if (f.SixteenBitSound) {
        const int sample = (v - 128) * 256 + static_cast<int>(random() % 256);
        bytes.push_back(static_cast<uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
      } else {
        bytes.push_back(static_cast<uint8_t>(v));
      }
    }
  };
  size_t n = 0;
  while (n < frames) {
    const int kind = static_cast<int>(random() % 20);
    if (kind == 0) {  // silence or a flat stretch
      const int length = 1 + static_cast<int>(random() % 300);
      const int level = kind == 0 && random() % 2 ? 128 : static_cast<int>(random() % 256);
      for (int i = 0; i < length; ++i) put(level);
      n += static_cast<size_t>(length);
      continue;
    }
    const int length = 10 + static_cast<int>(random() % 21);
    const int amplitude = 20 + static_cast<int>(random() % 100);
    const int noise = static_cast<int>(random() % 6);
    for (int t = 0; t < length; ++t) {
      const double wave = -std::cos(2 * M_PI * t / length) * amplitude;
      put(128 + static_cast<int>(wave) +
          (noise ? static_cast<int>(random() % (2 * noise + 1)) - noise : 0));
    }
    n += static_cast<size_t>(length);
  }
  return bytes;
}

struct Outcome {
  // Each bit with the position after it; read in runs, -1 inside a run.
  std::vector<std::pair<int, int64_t>> bits;
  int64_t bytes_read;
  bool stopped;
  uint16_t polls;
};

enum class Way { kReference, kOneByOne, kInRuns };

// Runs of 1 to 40 bits, each ended early after the byte 0x02 (a mark's type
// byte, which the quick reading stops at).
void ReadInRuns(decoder::Decoder& d, decoder::Detector& det, Outcome& run) {
  std::mt19937 random(7);
  decoder::StopByte stop{0x02};
  uint8_t bits[40];
  unsigned last = 0;
  while (!d.Reader.SoundEnded && !d.Run.StopRequested) {
    const size_t want = 1 + random() % 40;
    const size_t n = decoder::ReadBits(d, det, {bits, want}, stop);
    ASSERT_GE(n, 1u);
    // Short only at the stop byte, the end or a stop; never past the byte.
    for (size_t k = 0; k < n; ++k) {
      last = (last << 1 | bits[k]) & 0xFF;
      ASSERT_TRUE(last != 0x02 || k + 1 == n);
      run.bits.emplace_back(bits[k], k + 1 == n ? d.Run.SamplePosition : -1);
    }
    ASSERT_EQ(stop.last_eight, last);
    if (n < want && !d.Reader.SoundEnded && !d.Run.StopRequested) {
      ASSERT_EQ(last, 0x02u);
    }
  }
}

Outcome Decode(const decoder::SampleFormat& f, int threshold, bool inverted, Way way,
               int stop_after_key) {
  testing_support::MemoryHost mh;
  if (stop_after_key > 0) {
    for (int i = 0; i < stop_after_key; ++i) mh.keyboard.Press('x');
    mh.keyboard.Press('q');
  }
  decoder::Decoder d(mh.host);
  d.Format = f;
  d.Settings.VolumeThreshold = static_cast<uint8_t>(threshold);
  decoder::OpenReader(d.Reader, "ROUGH.RAW");
  decoder::Detector det;
  decoder::Assessment a;
  a.ShortCycle = 14;
  a.LongCycle = 21;  // a gap of 7: the doubtful lengths are whole frames away
  a.ShortPeak = 160;
  a.LongPeak = 200;
  decoder::StartDetector(det, a);
  det.inverted = inverted;
  Outcome run;
  if (way == Way::kInRuns) ReadInRuns(d, det, run);
  while (!d.Reader.SoundEnded && !d.Run.StopRequested) {
    const int bit = way == Way::kReference ? ReferenceBit(d, det) : decoder::ReadBit(d, det);
    run.bits.emplace_back(bit, d.Run.SamplePosition);
  }
  run.bytes_read = d.Reader.BytesRead;
  run.stopped = d.Run.StopRequested;
  run.polls = d.Run.InterruptPolls;
  return run;
}

TEST(DetectorReference, GivesTheSameBitsAsThePlainRules) {
  const decoder::SampleFormat formats[] = {
      {false, false}, {true, false}, {false, true}, {true, true}};
  uint32_t seed = 1;
  for (const decoder::SampleFormat& f : formats) {
    testing_support::TempDir dir;
    // Several read blocks of 16384 bytes, so frames straddle their ends.
    testing_support::WriteFile("rough.raw", Rough(f, seed++, 60000));
    for (int threshold : {0, 3}) {
      for (bool inverted : {false, true}) {
        for (int keys : {0, 7}) {
          const Outcome plain = Decode(f, threshold, inverted, Way::kReference, keys);
          ASSERT_GT(plain.bits.size(), keys > 0 ? 100u : 1000u);
          for (Way way : {Way::kOneByOne, Way::kInRuns}) {
            const Outcome fast = Decode(f, threshold, inverted, way, keys);
            const std::string what =
                std::to_string(f.StereoSound) + std::to_string(f.SixteenBitSound) + " threshold " +
                std::to_string(threshold) + (inverted ? " inverted" : "") + " keys " +
                std::to_string(keys) + (way == Way::kInRuns ? " in runs" : "");
            // Inside a run only the bits are known.
            Outcome expected = plain;
            for (size_t i = 0; i < expected.bits.size() && i < fast.bits.size(); ++i) {
              if (fast.bits[i].second < 0) expected.bits[i].second = -1;
            }
            EXPECT_EQ(fast.bits, expected.bits) << what;
            EXPECT_EQ(fast.bytes_read, plain.bytes_read) << what;
            EXPECT_EQ(fast.stopped, plain.stopped) << what;
            EXPECT_EQ(fast.polls, plain.polls) << what;
            EXPECT_EQ(fast.stopped, keys > 0) << what;
          }
        }
      }
    }
  }
}

}  // namespace
