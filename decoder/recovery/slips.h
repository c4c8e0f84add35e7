// A sound card that lost or repeated a few frames leaves a reading with a
// bit too few or too many at one place: every bit after it is shifted.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder/recovery/segment_read.h"

namespace decoder::recovery {

struct Slip {
  size_t bit = 0;    // where a bit is put in or taken out
  bool put = false;  // put in (with value) or taken out
  uint8_t value = 0;
  // A slip of a whole cycle: frames lost inside two short cycles (or codec
  // noise) read them as one long one, a 1 where 00 was sent: put in, the 1
  // at bit is 00 again. Frames repeated inside a long cycle, or its middle
  // crossing found twice, read it as two short ones: taken out, the 00 at
  // bit is a 1 again.
  bool cycle = false;
};

// Every slip after which the reading's check byte holds, in tape order; of
// slips that give the same bits, the first (a slip of a whole cycle after
// the plain ones at its bit). None for a reading with gaps.
std::vector<Slip> SlipsThatHold(const SegmentRead& read);

// How many bytes the reading as it stands expands to, when its packets
// fill the field; 0 when they do not.
size_t ExpandedLength(const SegmentRead& read, bool last);

// Slips found by the packets alone: where the walk through the field's
// packets fills it only with the bits after some point shifted, a bit
// was lost or doubled in the packet before: first where the check byte
// then holds, then at each of its `places` least sure bits (a bit lost or
// doubled there, or a 1 read as two 0s or two 0s as a 1); with a length,
// only where the field then expands to that many bytes. None when the
// packets fill the field as read (to that length, where given).
// Where `flipped`, for a reading with a few unsure wrong bits besides: also
// where one wrong bit of a run's count leaves the field a power of two bytes
// off that length, and in each such packet the `places` slips after which
// the check byte holds with the fewest and least sure of the reading's
// unsure bits flipped, instead of the least sure places; of all these, the
// `places` cheapest, cheapest first.
std::vector<Slip> SlipsByPackets(const SegmentRead& read, bool last, size_t length, size_t places,
                                 bool flipped = false);

// Two slips in one reading, the first before the second, each at its bit
// of the reading as it stands.
using SlipPair = std::array<Slip, 2>;

// Two slips found by the packets, for a field where two length changes
// came one after the other: the walk fills the field to `length` bytes
// only with the packets after some control byte shifted one bit and those
// after a later one shifted again. Within those two packets, the pairs
// after which the check byte holds, at most `keep`, the least sure first.
// None without a length or for a reading with gaps.
std::vector<SlipPair> SlipPairsByPackets(const SegmentRead& read, bool last, size_t length,
                                         size_t keep);

// The other segments of a failed segment's disk, their data fields as read
// (the check byte left off), in tape order.
struct DiskAround {
  std::vector<std::vector<uint8_t>> before;
  std::vector<std::vector<uint8_t>> after;
};

// Two slips and the bits of the reading as it stands that were read wrong
// besides, each flipped before the slips are undone.
struct SlipsAndFlips {
  SlipPair slips;
  std::vector<size_t> flips;
};

// Two slips found by the packets, as above, matched against the disk's CRC
// as well as the check byte, with none, one or two of the reading's least
// sure bits (or two neighbours of one of them swapped) flipped besides: the
// CRC of the image is linear in what each slip's packet expands to, so each
// packet's candidates are matched to the other's by their share of it,
// without an expansion each. At most `keep`, the least sure first.
// `work_left` is counted down by the work it takes (a byte expanded or a
// candidate matched a unit); it ends, with what it found, when that runs out.
std::vector<SlipsAndFlips> SlipPairsByCrc(const SegmentRead& read, const DiskAround& disk,
                                          size_t length, size_t keep, int64_t* work_left = nullptr);

// The counts of bits to try in a reading's one gap: the count it was read
// with, then each other the gap allows (a few more than it was read with at
// most); one count, which changes nothing, for a reading without gaps; none
// for one with more gaps. Each reading is made when it is tried, so that no
// more than one copy of a long field is held at a time.
std::vector<size_t> GapCounts(const SegmentRead& read);
// The reading with its one gap holding `count` bits, unsure and no longer a
// gap; a reading without a gap (or with more) as it stands.
SegmentRead GapCounted(const SegmentRead& read, size_t count);

// The reading with the slip undone.
SegmentRead Slipped(const SegmentRead& read, const Slip& slip);
// The reading with both slips undone.
SegmentRead Slipped(const SegmentRead& read, const SlipPair& pair);
// The slip undone in the reading where it stands: a bit put in moves no
// buffer where the reading has room for it.
void UndoSlip(SegmentRead& read, const Slip& slip);

}  // namespace decoder::recovery
