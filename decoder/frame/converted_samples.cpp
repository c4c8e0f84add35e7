// Reading a WAV file converted: its samples, however stored, handed on as
// 16-bit ones behind a canonical header, so that every reader of the stream
// takes them as it takes a 16-bit recording.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr int64_t kHeader = 44;

// One sample as a 16-bit one: integers cut to their top 16 bits, floating
// point scaled from -1..1 (and clipped there).
int16_t SixteenBits(const uint8_t* p, const SampleConversion& c) {
  if (c.Floating) {
    double x = 0;
    if (c.SampleBytes == 4) {
      uint32_t bits = 0;
      for (int i = 3; i >= 0; --i) bits = (bits << 8) | p[i];
      x = std::bit_cast<float>(bits);
    } else {
      uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
      x = std::bit_cast<double>(bits);
    }
    if (!(x == x)) return 0;  // not a number
    return static_cast<int16_t>(
        std::clamp(std::lround(std::clamp(x, -2.0, 2.0) * 32768.0), -32768L, 32767L));
  }
  if (c.SampleBytes == 1) return static_cast<int16_t>((p[0] - 128) * 256);
  const unsigned top = c.SampleBytes - 1u;  // little-endian: the last two bytes
  return static_cast<int16_t>(static_cast<uint16_t>(p[top - 1] | (p[top] << 8)));
}

// The converted file's size once the stored file's end is known.
int64_t ConvertedSize(const SampleConversion& c, int64_t stored_end) {
  const int64_t end = std::min(c.DataEnd, stored_end);
  const int64_t samples = std::max<int64_t>(0, end - c.DataOffset) / c.SampleBytes;
  return kHeader + 2 * samples;
}

// The stored file's length; -1 while it is not known.
int64_t StoredEnd(const Reader& r) {
  if (!r.Spooled) return r.File.IsOpen() ? r.File.Size() : -1;
  const int64_t end = r.Spool->EndPosition();
  return end >= 0 ? end : -1;
}

}  // namespace

void ConvertSamples(Reader& r, const SampleConversion& c) {
  r.Conversion = c;
  const int64_t stored = StoredEnd(r);
  r.ReaderFileSize = stored >= 0 ? ConvertedSize(c, stored) : kSizeNotKnown;
}

size_t FillConverted(Reader& r) {
  const SampleConversion& c = *r.Conversion;
  uint8_t* out = r.ReadBuffer.get();
  size_t made = 0;
  if (r.FilePosition < kHeader) {
    made = static_cast<size_t>(kHeader - r.FilePosition);
    std::memcpy(out, c.Header.data() + r.FilePosition, made);
  }
  // Whole samples from here on; positions past the header are even.
  const int64_t first = (r.FilePosition + static_cast<int64_t>(made) - kHeader) / 2;
  int64_t wanted = (Reader::ReadBufferSize - static_cast<int64_t>(made)) / 2;
  const int64_t from = c.DataOffset + first * c.SampleBytes;
  wanted = std::max<int64_t>(0, std::min(wanted, (c.DataEnd - from) / c.SampleBytes));
  r.Source.resize(static_cast<size_t>(wanted) * c.SampleBytes);
  const size_t got = ReadStoredAt(r, from, r.Source.data(), r.Source.size());
  if (r.GaveUp) return 0;
  for (size_t at = 0; at + c.SampleBytes <= got; at += c.SampleBytes) {
    const auto v = static_cast<uint16_t>(SixteenBits(r.Source.data() + at, c));
    out[made++] = static_cast<uint8_t>(v & 0xFF);
    out[made++] = static_cast<uint8_t>(v >> 8);
  }
  const int64_t stored = StoredEnd(r);
  if (stored >= 0) r.ReaderFileSize = ConvertedSize(c, stored);
  return made;
}

}  // namespace decoder
