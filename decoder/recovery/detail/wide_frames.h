// Frames at the recording's full precision, for recovery: a 16-bit sample
// keeps its low byte, and the two channels of a stereo file are added. Every
// format comes out on one scale, about -65536 to 65535 at full scale. Whole
// frames are taken from the read buffer as the faithful detector takes them.
#pragma once

#include <cstdint>

#include "decoder/signal/detail/frames.h"

namespace decoder::recovery {

template <bool kStereo, bool kSixteen>
struct WideFrames : decoder::detail::Frames<kStereo, kSixteen> {
  static int32_t Sample16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  static int32_t Decode(const uint8_t* p) {
    if constexpr (kSixteen && kStereo) return Sample16(p) + Sample16(p + 2);
    if constexpr (kSixteen) return 2 * Sample16(p);
    if constexpr (kStereo) return (p[0] + p[1] - 256) * 256;
    return (p[0] - 128) * 512;
  }
};

// One frame byte by byte, as ReadFrame reads it: a sample cut off by the end
// of the file counts as silence.
inline int32_t ReadWideFrame(Reader& r, const SampleFormat& f) {
  auto sample = [&]() -> int32_t {
    if (!f.SixteenBitSound) return (ReadByte(r) - 128) * 256;
    const uint8_t low = ReadByte(r);
    if (r.SoundEnded) return 0;
    const uint8_t high = ReadByte(r);
    return static_cast<int16_t>(static_cast<uint16_t>(low | (high << 8)));
  };
  const int32_t first = sample();
  if (!f.StereoSound) return 2 * first;
  return first + (r.SoundEnded ? 0 : sample());
}

}  // namespace decoder::recovery
