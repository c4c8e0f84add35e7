// A gap bridged by solving for its bits: the linear system over GF(2), and
// a gap in a packet of literal bytes or over runs' control and value bytes,
// solved from the check byte and the CRC.
#include <gtest/gtest.h>

#include <bit>
#include <random>

#include "decoder/recovery/gap_bridge.h"
#include "decoder/recovery/packets.h"
#include "decoder/recovery/proof.h"
#include "tools/d64/d64.h"
#include "tools/tapesynth/tapesynth.h"

namespace {

using decoder::recovery::DataGap;
using decoder::recovery::GapBridge;
using decoder::recovery::SegmentRead;
using decoder::recovery::SolveGf2;

TEST(GapBridgeTest, SolvesOverGf2) {
  // x0 + x1 = 1, x1 + x2 = 0, x0 + x2 = 1 (dependent), x2 = 1: x = 110b.
  EXPECT_EQ(SolveGf2({0b011, 0b110, 0b101, 0b100}, {1, 0, 1, 1}, 3, 0),
            std::vector<uint64_t>{0b110});
  // The same with the third equation contradicting the first two.
  EXPECT_TRUE(SolveGf2({0b011, 0b110, 0b101}, {1, 0, 0}, 3, 4).empty());
  // Two equations over four unknowns: four solutions, each solving both;
  // none when fewer free unknowns are allowed.
  const std::vector<uint64_t> four = SolveGf2({0b0011, 0b1100}, {1, 0}, 4, 2);
  ASSERT_EQ(four.size(), 4u);
  for (const uint64_t x : four) {
    EXPECT_EQ(std::popcount(x & 0b0011), 1);
    EXPECT_EQ(std::popcount(x & 0b1100) % 2, 0);
  }
  EXPECT_TRUE(SolveGf2({0b0011, 0b1100}, {1, 0}, 4, 1).empty());
}

// A disk's segments read faithfully, every bit sure: a file of random bytes
// on an empty disk, so that some packets hold literal bytes.
std::vector<SegmentRead> Reads() {
  std::vector<uint8_t> disk = d64::EmptyDisk("BRIDGE", "01");
  std::mt19937 random(3);
  std::vector<uint8_t> file{0x00, 0x20};
  for (int i = 0; i < 2500; ++i) file.push_back(static_cast<uint8_t>(random()));
  d64::AddFile(disk, "DATA", file);
  std::vector<SegmentRead> reads;
  for (const auto& s : tapesynth::DiskSegments(disk)) {
    SegmentRead read;
    read.size = static_cast<int32_t>(s.size());
    for (const uint8_t b : tapesynth::DataBlock(s, 0)) tapesynth::AppendByte(read.values, b);
    read.confidence.assign(read.values.size(), 64);
    read.complete = true;
    reads.push_back(read);
  }
  return reads;
}

// The first bit of the middle of the segment's longest packet of literal bytes.
size_t InLiterals(const SegmentRead& read, bool last) {
  const std::vector<uint8_t> bytes = decoder::recovery::BytesOf(read);
  std::vector<size_t> controls;
  const size_t end = static_cast<size_t>(read.size) - (last ? 4 : 0);
  decoder::recovery::WalkPackets([&](size_t k) { return bytes[k]; }, 0, 0, end, &controls);
  size_t best = 0;
  size_t longest = 0;
  for (const size_t c : controls) {
    const size_t n = bytes[c] & 0x7F;
    if (!(bytes[c] & 0x80) && n > longest) {
      longest = n;
      best = c;
    }
  }
  return 8 * (best + 1 + longest / 2) + 3;
}

// A bit within the control byte of the first run packet after the first
// that begins in_a_row run packets one after another, the gap then covering
// its value byte too.
size_t InRuns(const SegmentRead& read, size_t in_a_row = 1) {
  const std::vector<uint8_t> bytes = decoder::recovery::BytesOf(read);
  std::vector<size_t> controls;
  decoder::recovery::WalkPackets([&](size_t k) { return bytes[k]; }, 0, 0,
                                 static_cast<size_t>(read.size), &controls);
  for (size_t i = 1; i + in_a_row <= controls.size(); ++i) {
    size_t runs = 0;
    while (runs < in_a_row && (bytes[controls[i + runs]] & 0x80)) ++runs;
    if (runs == in_a_row) return 8 * controls[i] + 3;
  }
  return 0;
}

// Bits at..at + n of the reading lost in a gap read as n + 2 bits of 0, its
// length in frames that of the lost bits; the bits lost are returned.
std::vector<uint8_t> LoseBits(SegmentRead& read, size_t at, size_t n) {
  constexpr double kShort = 16;
  constexpr double kLong = 24;
  const std::vector<uint8_t> truth = read.values;
  size_t ones = 0;
  for (size_t i = at; i < at + n; ++i) ones += read.values[i];
  const size_t filled = n + 2;
  read.values.erase(read.values.begin() + static_cast<std::ptrdiff_t>(at),
                    read.values.begin() + static_cast<std::ptrdiff_t>(at + n));
  read.values.insert(read.values.begin() + static_cast<std::ptrdiff_t>(at), filled, 0);
  read.confidence.assign(read.values.size(), 64);
  for (size_t i = at; i < at + filled; ++i) read.confidence[i] = 0;
  DataGap gap;
  gap.bit = at;
  gap.filled = filled;
  gap.fewest = n - 3;
  gap.most = n + 3;
  gap.short_frames = kShort;
  gap.long_frames = kLong;
  gap.frames = static_cast<double>(n) * kShort + static_cast<double>(ones) * (kLong - kShort);
  read.gaps.push_back(gap);
  return truth;
}

std::vector<const SegmentRead*> Pointers(const std::vector<SegmentRead>& reads) {
  std::vector<const SegmentRead*> pointers;
  for (const SegmentRead& r : reads) pointers.push_back(&r);
  return pointers;
}

TEST(GapBridgeTest, AGapIsSolvedFromTheCheckByteAndTheCrc) {
  // Bits of literal bytes, or from a run's control byte on: 44 bits (a
  // dropout of 20 ms) over three runs one after another, their control
  // bytes taking 2^21 values between them. And a gap whose last bit before
  // it was read wrong, as where the wave faded out.
  struct Case {
    size_t n;
    size_t runs;
    bool edge_wrong = false;
  } cases[] = {{12, 0}, {28, 0}, {38, 0}, {14, 1}, {44, 3}, {12, 0, true}};
  for (const auto [n, runs, edge_wrong] : cases) {
    std::vector<SegmentRead> reads = Reads();
    const size_t segment = 1;
    SegmentRead& read = reads[segment];
    const size_t at = runs > 0 ? InRuns(read, runs) : InLiterals(read, false);
    ASSERT_GT(at, 8u);
    const std::vector<uint8_t> truth = LoseBits(read, at, n);
    if (edge_wrong) read.values[at - 1] ^= 1;

    std::vector<const SegmentRead*> pointers = Pointers(reads);
    int64_t work = 1'000'000'000;
    size_t fillings = 0;
    const std::vector<GapBridge> bridges =
        decoder::recovery::GapBridges(pointers, segment, &work, &fillings);
    ASSERT_EQ(bridges.size(), 1u) << n << " bits";
    EXPECT_EQ(fillings, 1u);
    EXPECT_EQ(bridges[0].bits, n);
    EXPECT_TRUE(std::equal(truth.begin(), truth.begin() + static_cast<std::ptrdiff_t>(read.Bits()),
                           bridges[0].read.values.begin()))
        << n << " bits";
    EXPECT_LT(work, 1'000'000'000);
    // The bridge is proved as it stands.
    pointers[segment] = &bridges[0].read;
    EXPECT_TRUE(decoder::recovery::FindProof(pointers, {}).proved) << n << " bits";
  }
}

// 48 bits of literal bytes against the check byte's 8 and the CRC's 32
// equations: many fillings answer them, several of them near the gap's
// length, which cannot tell which is right; none is taken.
TEST(GapBridgeTest, AGapThatSeveralFillingsFitIsNotBridged) {
  std::vector<SegmentRead> reads = Reads();
  const size_t segment = 1;
  LoseBits(reads[segment], InLiterals(reads[segment], false), 48);
  int64_t work = 1'000'000'000;
  size_t fillings = 0;
  EXPECT_TRUE(decoder::recovery::GapBridges(Pointers(reads), segment, &work, &fillings).empty());
  EXPECT_GT(fillings, 1u);
}

}  // namespace
