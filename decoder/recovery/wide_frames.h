// Frames at the recording's full precision, for recovery: a 16-bit sample
// keeps its low byte, and the two channels of a stereo file are added, or
// one of them taken, or the two lined up first where one lags or is turned
// over. Every format comes out on one scale, about -65536 to 65535 at full
// scale. Whole frames are taken from the read buffer as the faithful
// detector takes them.
#pragma once

#include <cstdint>

#include "decoder/signal/frames.h"

namespace decoder::recovery {

// How the channels of a stereo recording make one wave.
struct ChannelMix {
  enum class Use : uint8_t { kBoth, kLeft, kRight };
  Use use = Use::kBoth;
  int lag = 0;   // frames the right channel comes after the left; negative: before
  int sign = 1;  // -1: the right channel is turned over
  bool Plain() const { return use == Use::kBoth && lag == 0 && sign == 1; }
};

template <bool kStereo, bool kSixteen>
struct WideFrames : decoder::Frames<kStereo, kSixteen> {
  static constexpr bool kStereoFrames = kStereo;
  static constexpr unsigned kSampleBytes = kSixteen ? 2 : 1;
  // One sample, at 16-bit scale.
  static int32_t Sample(const uint8_t* p) {
    if constexpr (kSixteen) return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
    return (p[0] - 128) * 256;
  }
  static int32_t Left(const uint8_t* p) { return Sample(p); }
  static int32_t Right(const uint8_t* p) { return Sample(p + kSampleBytes); }
  static int32_t Decode(const uint8_t* p) {
    if constexpr (kStereo) return Sample(p) + Sample(p + kSampleBytes);
    return 2 * Sample(p);
  }
};

// One frame's bytes read byte by byte, as ReadFrame reads them: a sample cut
// off by the end of the file counts as silence.
inline void ReadFrameBytes(Reader& r, const SampleFormat& f, uint8_t* bytes) {
  const unsigned size = f.SixteenBitSound ? 2 : 1;
  const uint8_t silence = f.SixteenBitSound ? 0 : 128;
  for (unsigned s = 0; s < (f.StereoSound ? 2u : 1u); ++s) {
    uint8_t* sample = bytes + s * size;
    unsigned got = 0;
    for (; got < size && !r.SoundEnded; ++got) sample[got] = ReadByte(r);
    if (got < size) {
      for (unsigned k = 0; k < size; ++k) sample[k] = silence;
    }
  }
}

}  // namespace decoder::recovery
