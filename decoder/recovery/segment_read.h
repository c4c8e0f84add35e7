// One reading of a segment's data field: every bit as it came, with how sure
// the detector was of it, and the gaps where the wave was lost.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder/recovery/bit_source.h"

namespace decoder::recovery {

// Where the wave was lost within the data: how many bits it held is known
// only from its length.
struct DataGap {
  size_t bit = 0;     // the first bit it stands for, in the reading
  size_t filled = 0;  // bits put in for it in the reading
  size_t fewest = 0;  // the bits it can have held
  size_t most = 0;
  double frames = 0;
  double short_frames = 0;
  double long_frames = 0;
};

// Adding a field: WithRoom below copies each one by name.
struct SegmentRead {
  int32_t size = 0;  // the header's segment size: the data field is size + 1 bytes, then the check
  std::vector<uint8_t> values;      // one bit each, in tape order
  std::vector<uint8_t> confidence;  // 0 for the bits put in for a gap
  std::vector<DataGap> gaps;
  bool complete = false;  // the recording did not end first
  // Where a leader and a header's mark ended the field early (the frame the
  // mark ended at), or -1.
  int64_t next_block_frame = -1;
  size_t Bits() const { return 8 * (static_cast<size_t>(size) + 2); }
};

// A copy of read whose bits have room for `more` to be put in, so that
// putting them in moves no buffer: a long field's readings are copied often
// in the search, and buffers grown twice over scatter the heap.
inline SegmentRead WithRoom(const SegmentRead& read, size_t more) {
  SegmentRead s;
  s.size = read.size;
  s.values.reserve(read.values.size() + more);
  s.values.assign(read.values.begin(), read.values.end());
  s.confidence.reserve(read.confidence.size() + more);
  s.confidence.assign(read.confidence.begin(), read.confidence.end());
  s.gaps = read.gaps;
  s.complete = read.complete;
  s.next_block_frame = read.next_block_frame;
  return s;
}

// Reads a data field of size + 1 bytes and its check byte from the source,
// and a few bits more, for gaps that held more bits than their first guess;
// a leader and a header's mark end it early;
// with progress, the figure of "Decoding segment" as it goes.
SegmentRead ReadDataField(Decoder& d, BitSource& source, int polarity, int32_t size, bool progress);

// Where a data field's type-0 mark ended and what the cycles before it
// measured.
struct QuickField {
  int64_t sync_frame = 0;
  int polarity = 0;
  double short_frames = 0;
  double ratio = 0;
};

// The quick reading of a data field: the plain short/long reading of whole
// cycles, minimum to minimum (maximum to maximum inverted), as the plain
// decoder reads, with the thresholds the cycles before it measured; from its
// mark found again in this reading. Not complete where the mark is not found
// there, a header follows early or the recording ends; the reader is left
// where the reading stopped.
SegmentRead ReadDataFieldQuickly(Decoder& d, const QuickField& field, int32_t size);

// The bytes of a reading taken as it stands: the data field and the check byte.
std::vector<uint8_t> BytesOf(const SegmentRead& read);
// The XOR of the data field and the check byte: 0 when the check holds.
uint8_t Syndrome(const std::vector<uint8_t>& bytes);

}  // namespace decoder::recovery
