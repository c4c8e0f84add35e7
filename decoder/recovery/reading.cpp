// Reading a data field bit by bit, with the gaps the wave left, and its
// bytes as read.
#include <algorithm>
#include <cmath>

#include "decoder/recovery/marks.h"
#include "decoder/recovery/segment_read.h"
#include "decoder/tape/tape.h"

namespace decoder::recovery {

namespace {

constexpr size_t kMarginBits = 32;  // read after the check byte, for a gap's other counts
// The cycles at a gap's edges, where the wave faded out or back in, are
// doubtful whatever their length said: worth this much at most.
constexpr uint8_t kEdgeConfidence = 2;
constexpr size_t kEdgeBefore = 2;
constexpr size_t kEdgeAfter = 1;
constexpr int kProgressStep = 16;

// The bits a gap can have held: n cycles make between n short and n long
// ones, give or take the crossings' own error at both ends.
DataGap GapOf(const BitEvent& e, size_t bit) {
  DataGap g;
  g.bit = bit;
  g.frames = e.gap_frames;
  g.short_frames = e.short_frames;
  g.long_frames = e.long_frames;
  const double slack = 0.4 * e.short_frames;
  g.fewest = static_cast<size_t>(std::max(1.0, std::ceil((e.gap_frames - slack) / e.long_frames)));
  g.most =
      std::max(g.fewest, static_cast<size_t>(std::floor((e.gap_frames + slack) / e.short_frames)));
  const double guess = std::round(e.gap_frames / ((e.short_frames + e.long_frames) / 2));
  g.filled = std::clamp(static_cast<size_t>(std::max(guess, 0.0)), g.fewest, g.most);
  return g;
}

}  // namespace

SegmentRead ReadDataField(Decoder& d, BitSource& source, int polarity, int32_t size,
                          bool progress) {
  SegmentRead read;
  read.size = std::max(size, 0);
  const size_t need = read.Bits();
  read.values.reserve(need + kMarginBits);
  read.confidence.reserve(need + kMarginBits);
  BitEvent e;
  size_t edge = 0;  // bits after a gap still to be doubted
  LeaderMarkWatch next_block;
  while (read.values.size() < need + kMarginBits && source.Next(d, polarity, e)) {
    if (e.gap) {
      if (read.values.size() >= need) break;  // the tape's silence after the block
      next_block.Reset();
      for (size_t k = 0; k < kEdgeBefore && k < read.values.size(); ++k) {
        uint8_t& c = read.confidence[read.confidence.size() - 1 - k];
        c = std::min(c, kEdgeConfidence);
      }
      edge = kEdgeAfter;
      DataGap g = GapOf(e, read.values.size());
      read.values.insert(read.values.end(), g.filled, 0);
      read.confidence.insert(read.confidence.end(), g.filled, 0);
      read.gaps.push_back(g);
      continue;
    }
    if (next_block.Take(e.value)) {
      read.next_block_frame = e.frame;
      break;
    }
    read.values.push_back(e.value);
    read.confidence.push_back(edge > 0 ? std::min(e.confidence, kEdgeConfidence) : e.confidence);
    edge -= edge > 0 ? 1 : 0;
    const size_t bits = read.values.size();
    if (progress && bits % 8 == 0 && bits <= 8 * (static_cast<size_t>(read.size) + 1)) {
      const auto i = static_cast<int32_t>(bits / 8 - 1);
      if (i % kProgressStep == 0 || read.size - i < kProgressStep)
        ShowSegmentProgress(d, i, read.size);
    }
  }
  read.complete = read.values.size() >= need;
  return read;
}

std::vector<uint8_t> BytesOf(const SegmentRead& read) {
  std::vector<uint8_t> bytes(read.Bits() / 8, 0);
  const size_t whole = std::min(read.Bits(), read.values.size()) / 8;
  const uint8_t* v = read.values.data();
  for (size_t i = 0; i < whole; ++i, v += 8) {
    bytes[i] = static_cast<uint8_t>(v[0] << 7 | v[1] << 6 | v[2] << 5 | v[3] << 4 | v[4] << 3 |
                                    v[5] << 2 | v[6] << 1 | v[7]);
  }
  for (size_t i = 8 * whole; i < read.Bits() && i < read.values.size(); ++i) {
    if (read.values[i]) bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  return bytes;
}

uint8_t Syndrome(const std::vector<uint8_t>& bytes) {
  uint8_t x = 0;
  for (const uint8_t b : bytes) x ^= b;
  return x;
}

}  // namespace decoder::recovery
