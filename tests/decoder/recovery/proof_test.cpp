// Proving a disk by its CRC: readings as they stand, wrong bits in the
// failing columns of a check byte, two wrong bits in one column, and the
// bits of a gap.
#include <gtest/gtest.h>

#include <random>

#include "decoder/recovery/proof.h"
#include "tools/d64/d64.h"
#include "tools/tapesynth/tapesynth.h"

namespace {

using decoder::recovery::DataGap;
using decoder::recovery::FindProof;
using decoder::recovery::Proof;
using decoder::recovery::SegmentRead;

// A small disk: a file of random bytes on an empty one.
std::vector<uint8_t> SmallDisk() {
  std::vector<uint8_t> disk = d64::EmptyDisk("PROOF", "01");
  std::mt19937 random(11);
  std::vector<uint8_t> file{0x00, 0x20};
  for (int i = 0; i < 1500; ++i) file.push_back(static_cast<uint8_t>(random()));
  d64::AddFile(disk, "DATA", file);
  return disk;
}

// A disk's segments read faithfully, every bit sure.
class ProofTest : public ::testing::Test {
 protected:
  ProofTest() {
    const auto segments = tapesynth::DiskSegments(SmallDisk());
    for (const auto& s : segments) {
      SegmentRead read;
      read.size = static_cast<int32_t>(s.size());
      for (const uint8_t b : tapesynth::DataBlock(s, 0)) tapesynth::AppendByte(read.values, b);
      read.confidence.assign(read.values.size(), 64);
      read.complete = true;
      reads_.push_back(read);
      truth_.push_back(decoder::recovery::BytesOf(read));
    }
  }
  // Reads bit of segment wrong, with the confidence given.
  void Wrong(size_t segment, size_t bit, uint8_t confidence) {
    reads_[segment].values[bit] ^= 1;
    reads_[segment].confidence[bit] = confidence;
  }
  Proof Prove(const decoder::recovery::ProofBudget& budget = {}) const {
    std::vector<const SegmentRead*> reads;
    for (const SegmentRead& r : reads_) reads.push_back(&r);
    return FindProof(reads, budget);
  }
  void ExpectProvedAsSent(const Proof& p) const {
    ASSERT_TRUE(p.proved);
    EXPECT_EQ(p.bytes, truth_);
  }

  std::vector<SegmentRead> reads_;
  std::vector<std::vector<uint8_t>> truth_;
};

TEST_F(ProofTest, ReadingsAsTheyStandAreProvedWithoutRepairs) {
  const Proof p = Prove();
  ExpectProvedAsSent(p);
  EXPECT_EQ(p.repairs, (std::vector<std::string>(3, "")));
}

TEST_F(ProofTest, TheCheapestRepairIsTriedEvenWithTheWorkSpent) {
  Wrong(1, 8 * 40 + 5, 12);
  int64_t work_left = 0;
  decoder::recovery::ProofBudget spent;
  spent.work_left = &work_left;
  ExpectProvedAsSent(Prove(spent));
}

TEST_F(ProofTest, TheLeastConfidentBitsOfTheFailingColumnsAreFlipped) {
  Wrong(0, 8 * 100 + 3, 20);
  Wrong(2, 8 * 40 + 6, 5);
  // A sure bit in a failing column, with doubtful ones beside it: the CRC
  // turns the cheaper repairs down.
  Wrong(1, 8 * 500 + 1, 60);
  for (const size_t byte : {10, 300, 700}) reads_[1].confidence[8 * byte + 1] = 40;
  const Proof p = Prove();
  ExpectProvedAsSent(p);
  EXPECT_EQ(p.repairs[0], " byte 100 bit 4");
  EXPECT_EQ(p.repairs[1], " byte 500 bit 6");
}

TEST_F(ProofTest, TwoWrongBitsInOneColumnAreFoundByTheCrcAlone) {
  Wrong(1, 8 * 20 + 2, 10);
  Wrong(1, 8 * 900 + 2, 12);
  ExpectProvedAsSent(Prove());
}

// Two wrong bits in one column leave a check byte that holds; beside a
// segment that failed, that one is taken as read unless the budget opens
// repairs of held segments too.
TEST_F(ProofTest, TwoWrongBitsInAHeldSegmentAreFoundBesideAFailedOne) {
  Wrong(0, 8 * 20 + 2, 10);
  Wrong(0, 8 * 900 + 2, 12);
  Wrong(2, 8 * 40 + 6, 5);
  EXPECT_FALSE(Prove().proved);
  decoder::recovery::ProofBudget held;
  held.held_candidates = 64;
  ExpectProvedAsSent(Prove(held));
}

// Bits from..from + n of segment lost in a gap of their length.
void LoseBits(SegmentRead& read, size_t from, size_t n, size_t filled) {
  double frames = 0;
  for (size_t i = from; i < from + n; ++i) frames += read.values[i] ? 24 : 16;
  read.values.erase(read.values.begin() + static_cast<ptrdiff_t>(from),
                    read.values.begin() + static_cast<ptrdiff_t>(from + n));
  read.confidence.erase(read.confidence.begin() + static_cast<ptrdiff_t>(from),
                        read.confidence.begin() + static_cast<ptrdiff_t>(from + n));
  read.values.insert(read.values.begin() + static_cast<ptrdiff_t>(from), filled, 0);
  read.confidence.insert(read.confidence.begin() + static_cast<ptrdiff_t>(from), filled, 0);
  read.values.resize(read.Bits() + 32, 0);
  read.confidence.resize(read.values.size(), 64);
  DataGap g;
  g.bit = from;
  g.filled = filled;
  g.frames = frames;
  g.short_frames = 16;
  g.long_frames = 24;
  g.fewest = static_cast<size_t>(frames / 24);
  g.most = static_cast<size_t>(frames / 16);
  read.gaps.push_back(g);
}

TEST_F(ProofTest, AGapIsFilledWithTheBitsItsLengthAllows) {
  LoseBits(reads_[0], 8 * 700 + 5, 11, 12);  // a first guess one bit too many
  LoseBits(reads_[2], 8 * 30, 6, 6);
  ExpectProvedAsSent(Prove());
}

TEST_F(ProofTest, AGapOfTooManyBitsIsNotTried) {
  LoseBits(reads_[1], 8 * 100, 120, 120);
  const Proof p = Prove();
  EXPECT_FALSE(p.proved);
  EXPECT_EQ(p.expansions, 0u);
}

TEST_F(ProofTest, TheSearchEndsWithinItsBudgetOrWhenAStopIsAskedFor) {
  // Wrong bits the detector was sure of: nothing cheap proves.
  for (size_t i = 0; i < 6; ++i) Wrong(0, 8 * (50 + 97 * i) + i, 64);
  std::vector<const SegmentRead*> reads;
  for (const SegmentRead& r : reads_) reads.push_back(&r);
  decoder::recovery::ProofBudget budget;
  budget.expansions = 300;
  size_t asked = 0;
  const Proof p = FindProof(reads, budget, [&asked] { return ++asked == 0; });
  EXPECT_EQ(p.expansions, 300u);
  EXPECT_GE(asked, 300u / 16);  // along the way
  // Asked to stop, it ends within a few repairs, unproved.
  const Proof stopped = FindProof(reads, budget, [] { return true; });
  EXPECT_FALSE(stopped.proved);
  EXPECT_LE(stopped.expansions, 16u);
}

// A reading whose check byte held sets the disk's course soundly only where
// it ends the disk at its last segment, never past the image, and otherwise
// fills its field exactly: one that does not is read in full first.
TEST_F(ProofTest, AReadingThatWouldEndTheDiskElsewhereIsTold) {
  auto field = [this](size_t i) {
    return std::vector<uint8_t>(truth_[i].begin(), truth_[i].begin() + reads_[i].size);
  };
  std::vector<uint8_t> whole;  // the disk's three fields as one
  for (size_t i = 0; i < 3; ++i) {
    const std::vector<uint8_t> f = field(i);
    whole.insert(whole.end(), f.begin(), f.end());
  }
  std::vector<uint8_t> twice = field(1);  // the second field's packets, then the third's
  const std::vector<uint8_t> third = field(2);
  twice.insert(twice.end(), third.begin(), third.end());
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> fields;
    bool sound;
  };
  const Case cases[] = {
      {"the first as sent", {field(0)}, true},
      {"the second as sent", {field(0), field(1)}, true},
      {"the last as sent", {field(0), field(1), field(2)}, true},
      {"the last read as the first: its packets end before its CRC", {field(2)}, false},
      {"the whole disk in the first field: it ends the disk early", {whole}, false},
      {"past the image's end", {field(0), field(1), twice}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::span<const uint8_t>> spans(c.fields.begin(), c.fields.end());
    EXPECT_EQ(decoder::recovery::SoundCourse(spans, c.fields.size() == 3), c.sound) << c.what;
  }
}

}  // namespace
