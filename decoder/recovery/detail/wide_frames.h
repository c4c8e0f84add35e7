// Frames at the recording's full precision, for recovery: a 16-bit sample
// keeps its low byte, and the two channels of a stereo file are added. Every
// format comes out on one scale, about -65536 to 65535 at full scale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/frame/frame.h"

namespace decoder::recovery {

template <bool kStereo, bool kSixteen>
struct WideFrames {
  static constexpr unsigned kBytes = (kStereo ? 2 : 1) * (kSixteen ? 2 : 1);

  static int32_t Sample16(const uint8_t* p) {
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | (p[1] << 8)));
  }
  static int32_t Decode(const uint8_t* p) {
    if constexpr (kSixteen && kStereo) return Sample16(p) + Sample16(p + 2);
    if constexpr (kSixteen) return 2 * Sample16(p);
    if constexpr (kStereo) return (p[0] + p[1] - 256) * 256;
    return (p[0] - 128) * 512;
  }

  // Frames that can be taken straight from the read buffer: at least one
  // byte stays, so that only a byte-by-byte read brings a refill or the end.
  static size_t Whole(const Reader& r) {
    return r.BytesLeft > kBytes ? (r.BytesLeft - 1u) / kBytes : 0;
  }
  static const uint8_t* Next(const Reader& r) { return r.ReadBuffer.get() + r.ReadIndex; }
  static void Take(Reader& r, size_t n) {
    const auto bytes = static_cast<uint16_t>(n * kBytes);
    r.ReadIndex = static_cast<uint16_t>(r.ReadIndex + bytes);
    r.BytesLeft = static_cast<uint16_t>(r.BytesLeft - bytes);
    r.BytesRead += bytes;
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
