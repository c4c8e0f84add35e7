// Reading a data field bit by bit, with the gaps the wave left, and its
// bytes as read.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "decoder/recovery/marks.h"
#include "decoder/recovery/retry.h"
#include "decoder/recovery/segment_read.h"
#include "decoder/signal/signal.h"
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
// A quick reading looks for its type-0 mark again from this many short
// cycles before the mark's end (the mark's 80 bits, long ones included, and
// a few before), and within this many bits.
constexpr double kQuickBackCycles = 80 * 1.6 + 24;
constexpr int kQuickSearchBits = 200;
// Every bit of a quick reading counts as this sure: it stands only where the
// check byte and the disk's CRC prove it, and nothing is repaired from it.
constexpr uint8_t kQuickConfidence = 64;

// Whether "Decoding segment" is shown once this many bits of the field are
// read, as the plain decoder shows it after each byte.
bool FieldProgressAt(size_t bits, int32_t size) {
  if (bits % 8 != 0 || bits > 8 * (static_cast<size_t>(size) + 1)) return false;
  const auto i = static_cast<int32_t>(bits / 8 - 1);
  return i % kProgressStep == 0 || size - i < kProgressStep;
}

// "Decoding segment" as far as bits of the field are read.
void ShowFieldProgress(Decoder& d, size_t bits, int32_t size) {
  if (FieldProgressAt(bits, size)) ShowSegmentProgress(d, static_cast<int32_t>(bits / 8 - 1), size);
}

// The next count of bits, after bits, at which the progress is shown; past
// the field, none.
size_t NextFieldProgress(size_t bits, int32_t size) {
  for (size_t at = (bits / 8 + 1) * 8; at <= 8 * (static_cast<size_t>(size) + 1); at += 8) {
    if (FieldProgressAt(at, size)) return at;
  }
  return SIZE_MAX;
}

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
    if (progress) ShowFieldProgress(d, read.values.size(), read.size);
  }
  read.complete = read.values.size() >= need;
  return read;
}

namespace {

// The peaks of the short and the long cycles of a quick reading's mark: a
// cycle too close to call goes by them, as the plain decoder's does.
struct PeakMeans {
  std::array<int, 2> sum{};
  std::array<int, 2> count{};
  void Take(Detector& det, int64_t length, const Assessment& a) {
    const int kind = length <= a.ShortCycle + 1 ? 0 : length >= a.LongCycle - 1 ? 1 : -1;
    if (kind < 0 || det.CyclePeak == 0) return;
    sum[static_cast<size_t>(kind)] += det.CyclePeak;
    ++count[static_cast<size_t>(kind)];
    // Until a long cycle has come, one too close to call counts as short.
    det.ShortPeak = static_cast<uint8_t>(count[0] ? sum[0] / count[0] : 0);
    det.LongPeak = static_cast<uint8_t>(count[1] ? sum[1] / count[1] : 255);
  }
};

// The field's type-0 mark read again, in one sense of the wave, from a
// little before it; how badly it read (its wrong bits and the cycles of its
// 80 bits too close to call on length), or -1 where it was not found where it
// ended before. The reader is left at the mark's end.
int FindMarkAgain(Decoder& d, const QuickField& field, Detector& det, const Assessment& a) {
  const auto back = static_cast<int64_t>(kQuickBackCycles * field.short_frames);
  d.Run.SamplePosition = SeekFrame(d, field.sync_frame - back);
  ResetDetector(det);
  const Bits80 mark = SyncPattern(0);
  Bits80 window;
  Bits80 doubtful;
  PeakMeans peaks;
  for (int bits = 0; bits < kQuickSearchBits && !d.Reader.SoundEnded && !d.Run.StopRequested;
       ++bits) {
    const int64_t start = d.Run.SamplePosition;
    window.Push(ReadBit(d, det));
    const int64_t length = d.Run.SamplePosition - start;
    doubtful.Push(length < 256 && det.decisions[static_cast<size_t>(length)] == kDoubtful);
    peaks.Take(det, length, a);
    const int wrong = MarkWrongBits(window, mark);
    if (wrong < 0) continue;
    // The one the field follows ends within a short cycle of where it
    // ended before.
    if (std::abs(static_cast<double>(d.Run.SamplePosition - field.sync_frame)) >
        field.short_frames) {
      return -1;
    }
    return wrong + doubtful.Distance(Bits80{});
  }
  return -1;
}

}  // namespace

SegmentRead ReadDataFieldQuickly(Decoder& d, const QuickField& field, int32_t size) {
  SegmentRead read;
  read.size = std::max(size, 0);
  Assessment a;
  a.ShortCycle = static_cast<uint8_t>(std::clamp(std::lround(field.short_frames), 1L, 254L));
  a.LongCycle = static_cast<uint8_t>(
      std::clamp(std::lround(field.short_frames * field.ratio), a.ShortCycle + 1L, 255L));
  Detector det;
  StartDetector(det, a);
  det.quiet = true;
  // The header's polarity says which crossings a cycle runs between; the
  // turning points of one sense of the wave can still lie better than the
  // other's (a flat, ringing half-wave). The mark read in the header's sense
  // first, in the other where it reads badly, and the better one taken.
  det.inverted = field.polarity != 0;
  const int first = FindMarkAgain(d, field, det, a);
  if (first != 0) {
    Detector other = det;
    other.inverted = !det.inverted;
    const int second = FindMarkAgain(d, field, other, a);
    if (second >= 0 && (first < 0 || second < first)) {
      det = other;
    } else if (first < 0 || FindMarkAgain(d, field, det, a) < 0) {
      return read;
    }
  }
  // The bits are read in runs up to the next progress figure, each ended
  // early where the watch for the next block could fire: at the end of the
  // mark's last byte.
  const size_t need = read.Bits();
  read.values.resize(need);
  LeaderMarkWatch next_block;
  StopByte mark_end{next_block.LastByte()};
  size_t taken = 0;
  while (taken < need && !d.Reader.SoundEnded && !d.Run.StopRequested) {
    const size_t upto = std::min(need, NextFieldProgress(taken, read.size));
    const size_t n = ReadBits(d, det, {read.values.data() + taken, upto - taken}, mark_end);
    taken += n;
    if (next_block.TakeRun(read.values.data() + taken - n, n)) {
      read.values.resize(taken - 1);  // a header where the data went on: read in full
      return read;
    }
    ShowFieldProgress(d, taken, read.size);
  }
  read.values.resize(taken);
  read.confidence.assign(read.values.size(), kQuickConfidence);
  read.complete = read.values.size() >= need && !d.Reader.SoundEnded;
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
