// A bit lost or doubled in a segment's data: found by where the walk
// through its packets fills the field again, at the packet's least sure bits
// or where a whole cycle was read as two or two as one; two such changes in
// one field, by where the walk fills it after both, and with unsure wrong
// bits besides, by the disk's CRC matched in two halves; one with a few unsure
// wrong bits besides, by the check byte those bits make hold; a gap counted
// with each number of bits it allows, for the slip after it.
#include <gtest/gtest.h>

#include <random>

#include "decoder/recovery/packets.h"
#include "decoder/recovery/slips.h"
#include "tools/d64/d64.h"
#include "tools/tapesynth/tapesynth.h"

namespace {

using decoder::recovery::SegmentRead;
using decoder::recovery::Slip;

// The first segment of a disk with a file of random bytes, every bit sure,
// and the bits as sent.
struct Sent {
  SegmentRead read;
  std::vector<uint8_t> bits;
  bool last = false;
};

Sent FirstSegment(const std::vector<uint8_t>& disk) {
  const auto segments = tapesynth::DiskSegments(disk);
  Sent sent;
  sent.last = segments.size() == 1;
  sent.read.size = static_cast<int32_t>(segments[0].size());
  for (const uint8_t b : tapesynth::DataBlock(segments[0], 0))
    tapesynth::AppendByte(sent.read.values, b);
  sent.read.confidence.assign(sent.read.values.size(), 200);
  sent.read.complete = true;
  sent.bits = sent.read.values;
  return sent;
}

std::vector<uint8_t> RandomDisk() {
  std::vector<uint8_t> disk = d64::EmptyDisk("SLIPS", "01");
  std::mt19937 random(5);
  std::vector<uint8_t> file{0x00, 0x20};
  for (int i = 0; i < 3000; ++i) file.push_back(static_cast<uint8_t>(random()));
  d64::AddFile(disk, "DATA", file);
  return disk;
}

Sent FirstSegment() {
  return FirstSegment(RandomDisk());
}

// A bit within the copied bytes of the first packet at or after bit `from`
// that copies some bytes.
size_t CopiedBit(const Sent& sent, size_t from) {
  const auto byte_at = [&sent](size_t k) {
    uint8_t b = 0;
    for (size_t j = 0; j < 8; ++j) b = static_cast<uint8_t>(b << 1 | sent.bits[8 * k + j]);
    return b;
  };
  std::vector<size_t> controls;
  decoder::recovery::WalkPackets(byte_at, 0, 0, static_cast<size_t>(sent.read.size), &controls);
  for (const size_t c : controls)
    if (8 * c >= from && byte_at(c) >= 8 && byte_at(c) < 0x80) return 8 * c + 20;
  return 0;
}

// Whether one of the slips found gives the bits as sent.
bool Undone(const Sent& sent, const SegmentRead& read, size_t length) {
  const auto bits = static_cast<std::ptrdiff_t>(sent.read.Bits());
  for (const Slip& slip : decoder::recovery::SlipsByPackets(read, sent.last, length, 4)) {
    const SegmentRead slipped = decoder::recovery::Slipped(read, slip);
    if (std::equal(sent.bits.begin(), sent.bits.begin() + bits, slipped.values.begin()))
      return true;
  }
  return false;
}

TEST(SlipsTest, ABitLostOrDoubledIsPutRightByOneOfTheSlipsFound) {
  const Sent sent = FirstSegment();
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  EXPECT_TRUE(decoder::recovery::SlipsByPackets(sent.read, sent.last, length, 4).empty());
  for (const size_t at : {bits / 3 + 40, bits / 2 + 13, 2 * bits / 3 + 5}) {
    for (const bool lost : {true, false}) {
      SegmentRead read = sent.read;
      const auto p = static_cast<std::ptrdiff_t>(at);
      if (lost) {
        read.values.erase(read.values.begin() + p);
        read.confidence.erase(read.confidence.begin() + p);
      } else {
        read.values.insert(read.values.begin() + p, read.values[at]);
        read.confidence.insert(read.confidence.begin() + p, 200);
      }
      read.confidence[at] = 20;  // where the frames were lost the detector is least sure
      const bool undone = Undone(sent, read, length);
      EXPECT_TRUE(undone) << (lost ? "lost" : "doubled") << " at " << at;
    }
  }
}

TEST(SlipsTest, AOneReadAsTwoZerosOrTwoZerosAsAOneIsPutRight) {
  const Sent sent = FirstSegment();
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  // A sent 1 read as 00 (one bit too many), and a sent 00 read as 1 (one
  // too few), in a few of the file's copied bytes; the detector least sure
  // there.
  for (const size_t near : {3 * bits / 4 + 5, 4 * bits / 5 + 3, 7 * bits / 8}) {
    for (const bool split : {true, false}) {
      size_t at = near;
      while (split ? sent.bits[at] != 1
                   : !(sent.bits[at] == 0 && sent.bits[at + 1] == 0 && sent.bits[at + 2] == 1))
        ++at;
      SegmentRead read = sent.read;
      const auto p = static_cast<std::ptrdiff_t>(at);
      if (split) {
        read.values[at] = 0;
        read.values.insert(read.values.begin() + p, 0);
        read.confidence.insert(read.confidence.begin() + p, 30);
        read.confidence[at + 1] = 30;
      } else {
        read.values.erase(read.values.begin() + p);
        read.confidence.erase(read.confidence.begin() + p);
        read.values[at] = 1;
        read.confidence[at] = 20;
      }
      EXPECT_TRUE(Undone(sent, read, length))
          << (split ? "1 read as 00" : "00 read as 1") << " at " << at;
    }
  }
}

// Frames lost inside two short cycles read them as one long one (00 read as
// a 1), frames repeated inside a long one as two short ones (a 1 read as
// 00): the joined or split cycle is read as sure as any other, so only the
// check byte points at it.
TEST(SlipsTest, AWholeCycleJoinedOrSplitIsPutRightByOneOfTheSlipsFound) {
  const Sent sent = FirstSegment(d64::RandomDisk(3));
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  for (const size_t at : {bits / 3 + 40, bits / 2 + 13, 2 * bits / 3 + 5}) {
    for (const bool joined : {true, false}) {
      SegmentRead read = sent.read;
      std::vector<uint8_t>& v = read.values;
      std::vector<uint8_t>& c = read.confidence;
      size_t i = at;
      if (joined) {
        while (v[i] != 0 || v[i + 1] != 0) ++i;
        v.erase(v.begin() + static_cast<std::ptrdiff_t>(i));
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
        v[i] = 1;
      } else {
        while (v[i] != 1) ++i;
        v[i] = 0;
        v.insert(v.begin() + static_cast<std::ptrdiff_t>(i), 0);
        c.insert(c.begin() + static_cast<std::ptrdiff_t>(i), 200);
      }
      // A reading runs on a little into what follows the field.
      v.insert(v.end(), 8, 0);
      c.insert(c.end(), 8, 200);
      EXPECT_TRUE(Undone(sent, read, length)) << (joined ? "joined" : "split") << " at " << i;
    }
  }
}

TEST(SlipsTest, TwoLengthChangesInOneSegmentArePutRightTogether) {
  const Sent sent = FirstSegment();
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  // A sent 1 read as 00 in the file's copied bytes, and later either a bit
  // doubled (the field two bits too long) or a bit lost (the changes cancel).
  for (const bool doubled : {true, false}) {
    size_t split = 3 * bits / 4 + 5;
    while (sent.bits[split] != 1) ++split;
    const size_t slip = 7 * bits / 8 + 3;
    SegmentRead read = sent.read;
    const auto at = static_cast<std::ptrdiff_t>(slip);
    if (doubled) {
      read.values.insert(read.values.begin() + at, read.values[slip]);
      read.confidence.insert(read.confidence.begin() + at, 10);
    } else {
      read.values.erase(read.values.begin() + at);
      read.confidence.erase(read.confidence.begin() + at);
      read.confidence[slip] = 10;
    }
    read.values[split] = 0;
    read.values.insert(read.values.begin() + static_cast<std::ptrdiff_t>(split), 0);
    read.confidence.insert(read.confidence.begin() + static_cast<std::ptrdiff_t>(split), 60);
    read.confidence[split + 1] = 60;
    // No one slip fills the field to its length.
    EXPECT_TRUE(decoder::recovery::SlipsByPackets(read, sent.last, length, 4).empty());
    bool undone = false;
    for (const auto& pair : decoder::recovery::SlipPairsByPackets(read, sent.last, length, 64)) {
      const SegmentRead slipped = decoder::recovery::Slipped(read, pair);
      undone = undone ||
               std::equal(sent.bits.begin(), sent.bits.begin() + static_cast<std::ptrdiff_t>(bits),
                          slipped.values.begin());
    }
    EXPECT_TRUE(undone) << (doubled ? "split and doubled" : "split and lost");
  }
}

TEST(SlipsTest, TwoSlipsWithUnsureWrongBitsBesidesAreMatchedByTheDisksCrc) {
  const auto segments = tapesynth::DiskSegments(RandomDisk());
  const Sent sent = FirstSegment(RandomDisk());
  decoder::recovery::DiskAround around;
  for (size_t i = 1; i < segments.size(); ++i)
    if (!segments[i].empty()) around.after.push_back(segments[i]);
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  size_t split = 3 * bits / 4 + 5;
  while (sent.bits[split] != 1) ++split;
  const size_t doubled = 7 * bits / 8 + 3;
  size_t swap = CopiedBit(sent, doubled + 64);
  ASSERT_NE(swap, 0u);
  while (sent.bits[swap] == sent.bits[swap + 1]) ++swap;
  // A sent 1 read as 00, later a bit doubled, both sure; nothing else wrong,
  // or two unsure neighbours swapped after them (the check byte then fails
  // for the right pair).
  for (const bool swapped : {false, true}) {
    SegmentRead read = sent.read;
    std::mt19937 random(3);
    for (uint8_t& sure : read.confidence) sure = static_cast<uint8_t>(40 + random() % 200);
    if (swapped) {
      std::swap(read.values[swap], read.values[swap + 1]);
      read.confidence[swap] = 30;
      read.confidence[swap + 1] = 12;
    }
    const auto at = static_cast<std::ptrdiff_t>(doubled);
    read.values.insert(read.values.begin() + at, read.values[doubled]);
    read.confidence.insert(read.confidence.begin() + at, 90);
    read.values[split] = 0;
    read.values.insert(read.values.begin() + static_cast<std::ptrdiff_t>(split), 0);
    read.confidence.insert(read.confidence.begin() + static_cast<std::ptrdiff_t>(split), 80);
    read.confidence[split + 1] = 80;
    bool undone = false;
    for (const auto& [pair, flips] : decoder::recovery::SlipPairsByCrc(read, around, length, 8)) {
      SegmentRead flipped = read;
      for (const size_t f : flips) flipped.values[f] ^= 1;
      const SegmentRead slipped = decoder::recovery::Slipped(flipped, pair);
      undone = undone ||
               std::equal(sent.bits.begin(), sent.bits.begin() + static_cast<std::ptrdiff_t>(bits),
                          slipped.values.begin());
    }
    EXPECT_TRUE(undone) << (swapped ? "two bits swapped besides" : "nothing else wrong");
  }
}

}  // namespace

TEST(SlipsTest, ASlipWithAFewUnsureWrongBitsBesidesIsFoundByTheCheckByte) {
  const Sent sent = FirstSegment();
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  std::vector<size_t> controls;
  const auto byte_at = [&sent](size_t k) {
    uint8_t b = 0;
    for (size_t j = 0; j < 8; ++j) b = static_cast<uint8_t>(b << 1 | sent.bits[8 * k + j]);
    return b;
  };
  decoder::recovery::WalkPackets(byte_at, 0, 0, static_cast<size_t>(sent.read.size), &controls);
  // Bit `from` on: the first copied byte's bit (after some control byte),
  // and the first run's control byte.
  const auto copied = [&](size_t from) {
    for (const size_t c : controls)
      if (8 * c >= from && byte_at(c) >= 8 && byte_at(c) < 0x80) return 8 * c + 20;
    return size_t{0};
  };
  const auto run_after = [&](size_t from) {
    for (const size_t c : controls)
      if (8 * c >= from && (byte_at(c) & 0x80) != 0) return c;
    return size_t{0};
  };
  size_t split = copied(bits / 2);
  while (sent.bits[split] != 1) ++split;
  size_t swap = copied(3 * bits / 4);
  while (sent.bits[swap] == sent.bits[swap + 1]) ++swap;
  const size_t run = run_after(split + 64);
  ASSERT_NE(run, 0u);
  // A sent 1 read as 00, surer than most bits of its packet; later two
  // neighbouring bits that differ swapped, or the lowest bit of a run's
  // count wrong (the field one byte off its length), both unsure.
  struct Case {
    const char* what;
    std::vector<size_t> wrong;
  };
  for (const Case& c :
       {Case{"two bits swapped", {swap, swap + 1}}, Case{"a run's count", {8 * run + 7}}}) {
    SegmentRead read = sent.read;
    std::mt19937 random(7);
    for (uint8_t& sure : read.confidence) sure = static_cast<uint8_t>(20 + random() % 200);
    for (const size_t w : c.wrong) {
      read.values[w] ^= 1;
      read.confidence[w] = 9;
    }
    read.values[split] = 0;
    read.values.insert(read.values.begin() + static_cast<std::ptrdiff_t>(split), 0);
    read.confidence.insert(read.confidence.begin() + static_cast<std::ptrdiff_t>(split), 150);
    read.confidence[split + 1] = 150;
    read.values.resize(bits);
    read.confidence.resize(bits);
    bool found = false;
    for (const Slip& slip : decoder::recovery::SlipsByPackets(read, sent.last, length, 64, true)) {
      SegmentRead slipped = decoder::recovery::Slipped(read, slip);
      for (const size_t w : c.wrong) slipped.values[w] ^= 1;
      found = found || std::equal(sent.bits.begin(),
                                  sent.bits.begin() + static_cast<std::ptrdiff_t>(bits) - 1,
                                  slipped.values.begin());
    }
    EXPECT_TRUE(found) << c.what;
  }
}

TEST(SlipsTest, AGapThatHeldABitMoreIsCountedSoTheSlipAfterItIsFound) {
  const Sent sent = FirstSegment();
  const size_t bits = sent.read.Bits();
  const size_t length = decoder::recovery::ExpandedLength(sent.read, sent.last);
  ASSERT_GT(length, 0u);
  // Three bits lost in a gap, read as two; later a sent 1 read as 00: the
  // field's length is right, every bit between them one place early.
  const size_t gap = bits / 2 + 11;
  size_t split = 3 * bits / 4 + 5;
  while (sent.bits[split] != 1) ++split;
  SegmentRead read = sent.read;
  std::mt19937 random(7);
  for (uint8_t& sure : read.confidence) sure = static_cast<uint8_t>(20 + random() % 200);
  read.values[split] = 0;
  read.values.insert(read.values.begin() + static_cast<std::ptrdiff_t>(split), 0);
  read.confidence.insert(read.confidence.begin() + static_cast<std::ptrdiff_t>(split), 150);
  read.confidence[split + 1] = 150;
  const auto at = static_cast<std::ptrdiff_t>(gap);
  read.values.erase(read.values.begin() + at, read.values.begin() + at + 3);
  read.values.insert(read.values.begin() + at, 2, 0);
  read.confidence.erase(read.confidence.begin() + at, read.confidence.begin() + at + 3);
  read.confidence.insert(read.confidence.begin() + at, 2, 0);
  decoder::recovery::DataGap lost;
  lost.bit = gap;
  lost.filled = 2;
  lost.fewest = 2;
  lost.most = 3;
  read.gaps.push_back(lost);
  // Sent as found, but for the gap's bits, left to the repairs.
  const auto matches = [&](const SegmentRead& slipped) {
    for (size_t i = 0; i + 1 < bits; ++i)
      if ((i < gap || i >= gap + 3) && slipped.values[i] != sent.bits[i]) return false;
    return true;
  };
  bool found = false;
  for (const size_t count : decoder::recovery::GapCounts(read)) {
    const SegmentRead counted = decoder::recovery::GapCounted(read, count);
    EXPECT_TRUE(counted.gaps.empty());
    for (const Slip& slip : decoder::recovery::SlipsByPackets(counted, sent.last, length, 64, true))
      found = found || matches(decoder::recovery::Slipped(counted, slip));
  }
  EXPECT_TRUE(found);
}
