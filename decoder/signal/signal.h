// From the recording to bits and bytes: the WAV header check, the stream of
// 8-bit frames, the assessment of the recording, the bit detector and the
// sync search.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "decoder/frame/frame.h"

namespace decoder {

// A signed 16-bit sample as an unsigned 8-bit value: (sample + 32768) / 256,
// which is its high byte with the sign bit turned over.
constexpr uint8_t EightBitsOf(uint8_t high_byte) {
  return high_byte ^ 0x80;
}

// One sample of one channel as an unsigned 8-bit value (128 is silence):
// 16-bit samples are signed, low byte first. A sample cut off after its low
// byte has a high byte of 0.
inline uint8_t ReadSample(Reader& r, const SampleFormat& f) {
  if (!f.SixteenBitSound) return ReadByte(r);
  ReadByte(r);  // the low byte does not reach 8 bits
  return EightBitsOf(r.SoundEnded ? 0 : ReadByte(r));
}

// One frame, every channel's sample of one moment: the two channels of a
// stereo file are averaged.
inline uint8_t ReadFrame(Reader& r, const SampleFormat& f) {
  if (!f.StereoSound) return ReadSample(r, f);
  const unsigned left = ReadSample(r, f);
  const unsigned right = r.SoundEnded ? 0 : ReadSample(r, f);
  return static_cast<uint8_t>((left + right) / 2);
}

// Reports the WAV header's format and sets the sample format; the sample
// rate when the decoder can read the file, else 0.
uint32_t CheckSoundFormat(Decoder& d, const std::string& name);

// ---- Sound assessment ------------------------------------------------------

// What the recording looks like: frame values just after maxima and minima,
// the lengths of short and long cycles in frames, and their peak values.
struct Assessment {
  uint8_t VolumeMax = 0;
  uint8_t VolumeMin = 0;
  uint8_t ShortCycle = 0;
  uint8_t LongCycle = 0;
  uint8_t ShortPeak = 0;
  uint8_t LongPeak = 0;
  bool operator==(const Assessment&) const = default;
};

// The same six figures for one window of at most 255 cycles or 20000 frames
// from a byte offset: volumes, short and long cycle lengths, their peaks.
Assessment AssessWindow(Decoder& d, int64_t start);
// 100 windows spread over the file, with the progress figure and warnings.
Assessment AssessSound(Decoder& d);
// The warnings about a recording with these figures.
void ReportAssessmentWarnings(Decoder& d, const Assessment& a);

// How the detector tells the two cycle lengths apart.
struct Thresholds {
  double SplitLength = 0;  // halfway between the two lengths
  double HalfGap = 0;      // half their difference: turning points closer than this are noise
  double DoubtMargin = 0;  // lengths this close to SplitLength are decided by volume
};
Thresholds DeriveThresholds(const Assessment& a);

// ---- Bit detector and sync search ------------------------------------------

enum class Direction : uint8_t { kNone, kRising, kFalling };

struct Detector {
  Thresholds thresholds;  // set through SetThresholds
  // What the length alone says of a cycle of 0 to 255 frames: kShort (0),
  // kLong (1) or kDoubtful; worked out once from the thresholds.
  std::array<uint8_t, 256> decisions{};
  // A whole number of frames is more than HalfGap just when it is more than
  // this, HalfGap's integer part.
  int64_t min_gap = 0;
  uint8_t ShortPeak = 0;
  uint8_t LongPeak = 0;
  uint8_t current = 0;   // the frame value read last
  uint8_t previous = 0;  // the one before it
  Direction direction = Direction::kNone;
  Direction previous_direction = Direction::kNone;
  int64_t cycle_start = 0;  // SamplePosition where the current cycle began
  uint8_t CyclePeak = 0;    // value just after the cycle's maximum; 0 = none yet
  // Reads the wave upside down, maximum to maximum: for an inverted recording.
  bool inverted = false;
  bool quiet = false;  // no warning in the log for a bit decided on volume
};

constexpr uint8_t kDoubtful = 2;
void SetThresholds(Detector& det, const Thresholds& t);
// Prepares the detector for decoding with the assessment's figures.
void StartDetector(Detector& det, const Assessment& a);
// Forgets the waveform seen so far; the position is kept.
void ResetDetector(Detector& det);
// One bit from one waveform cycle, minimum to minimum: 1 for a long cycle, 0
// for a short one; 0 when the recording ends or a stop is asked for first.
uint8_t ReadBit(Decoder& d, Detector& det);
// Where a run of bits may end early: just after the bit that makes the last
// eight bits read (the newest lowest, kept from run to run) equal to value.
struct StopByte {
  unsigned value = 0x100;  // no byte: the run is read in full
  unsigned last_eight = 0;
};
// Bits read one after another, exactly as ReadBit reads them one call at a
// time while the recording goes on and no stop is asked for: into out, up to
// its end or the stop byte. Where the recording ends or a stop is asked for
// inside a cycle, that bit is 0 and the run ends with it. Returns how many
// were read.
size_t ReadBits(Decoder& d, Detector& det, std::span<uint8_t> out, StopByte& stop);
// Eight bits, the first the most significant.
uint8_t ReadTapeByte(Decoder& d, Detector& det);
// Reads bits until the last 80 are the sync mark of type; false at the end of
// the recording or on a stop, with ErrorText set.
bool FindSync(Decoder& d, Detector& det, SyncType type);

}  // namespace decoder
