// A gap in a segment's data bridged by solving for its bits: once the
// packets' layout is fixed (each control byte the gap covers tried at every
// value), each bit of the gap is one bit of the image, or one bit of every
// byte of a run, so the image's CRC and the segment's check byte are linear
// in those bits, and the bits follow from them over GF(2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "decoder/recovery/segment_read.h"

namespace decoder::recovery {

// The solutions x of rows[r] . x = rhs[r] (bit i of a row and of x for
// unknown i, at most 64), with no more than 2^max_free of them enumerated:
// none when there is no solution or when more are free (too_many, where
// given, says which).
std::vector<uint64_t> SolveGf2(const std::vector<uint64_t>& rows, const std::vector<uint8_t>& rhs,
                               size_t unknowns, size_t max_free, bool* too_many = nullptr);

struct GapBridge {
  SegmentRead read;  // without the gap, its bits put in
  size_t bits = 0;   // how many the gap held
  // The chance that the equations would have had an answer all the same,
  // had the reading been wrong somewhere else: the check byte and the CRC
  // are 40 equations, and each system solved (a count of bits, a layout)
  // with u unknowns has one by chance about 2^(u - 40) of the time.
  double chance = 1;
};

// The most that chance may be for a bridge to count as proved: beyond it, a
// wrong image would too often seem proved by its CRC (gaps of 16 ms in
// literal bytes, 38 unknowns, with a wrong bit elsewhere gave one in nine).
constexpr double kMostChanceProved = 1.0 / 1024;

// The reading of segment `at` (of a disk's segments in tape order) whose one
// gap is filled by bits that make the check byte hold and the image's CRC
// come out as sent, with the other segments as read, over every count of
// bits the gap's length allows and every layout of the packets that ends
// the field where the segments after it need it: only when that filling is
// the one answer of those equations whose bits come near the gap's length
// (within four long-less-shorts), and it within one and a half. Where no
// filling answers, the bits just before and after the gap, which the wave
// fading out or in can have misread, are unknowns too.
// Empty when several fillings answer them (fillings, where given, counts
// those found: more than 1 then, an undetermined system counting 2^12),
// when another segment has gaps or does not fill, or the gap covers too
// many control bytes. The bridge's chance says how little its answer
// proves: it is taken only within kMostChanceProved. work_left, where
// given, is counted down by the bytes expanded.
std::vector<GapBridge> GapBridges(const std::vector<const SegmentRead*>& reads, size_t at,
                                  int64_t* work_left = nullptr, size_t* fillings = nullptr);

}  // namespace decoder::recovery
