// Whole frames taken straight from the read buffer, for the loops that read
// every frame of a recording. Where a frame cannot bring a refill or the end
// of the sound (at least one byte stays in the block), reading it this way is
// the same as reading it byte by byte, once the reader's counts are moved on.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/signal/signal.h"

namespace decoder {

template <bool kStereo, bool kSixteen>
struct Frames {
  static constexpr unsigned kBytes = (kStereo ? 2 : 1) * (kSixteen ? 2 : 1);

  // The frame at p, as ReadFrame makes it.
  static int Decode(const uint8_t* p) {
    // The mean of two high bytes with their sign turned over: as signed
    // bytes, their sum moved up by 256 and halved.
    if constexpr (kSixteen && kStereo) {
      return (static_cast<int8_t>(p[1]) + static_cast<int8_t>(p[3]) + 256) >> 1;
    }
    if constexpr (kSixteen) return EightBitsOf(p[1]);
    if constexpr (kStereo) return (p[0] + p[1]) / 2;
    return p[0];
  }

  // How many frames can be read this way now.
  static size_t Whole(const Reader& r) {
    return r.BytesLeft > kBytes ? (r.BytesLeft - 1u) / kBytes : 0;
  }

  static const uint8_t* Next(const Reader& r) { return r.ReadBuffer.get() + r.ReadIndex; }

  // Counts n frames read from Next() as read.
  static void Take(Reader& r, size_t n) {
    const auto bytes = static_cast<uint16_t>(n * kBytes);
    r.ReadIndex = static_cast<uint16_t>(r.ReadIndex + bytes);
    r.BytesLeft = static_cast<uint16_t>(r.BytesLeft - bytes);
    r.BytesRead += bytes;
  }
};

// Calls body with the Frames type of the sample format.
template <typename Body>
decltype(auto) WithFrames(const SampleFormat& f, Body&& body) {
  if (f.StereoSound) {
    return f.SixteenBitSound ? body(Frames<true, true>{}) : body(Frames<true, false>{});
  }
  return f.SixteenBitSound ? body(Frames<false, true>{}) : body(Frames<false, false>{});
}

}  // namespace decoder
