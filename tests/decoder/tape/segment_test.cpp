#include <gtest/gtest.h>

#include "decoder/tape/tape.h"
#include "tests/support/recording.h"

namespace {

using testing_support::RecordingTest;
using testing_support::Wave;

std::vector<uint8_t> Data(int count, int seed = 1) {
  std::vector<uint8_t> data;
  for (int i = 0; i < count; ++i) data.push_back(static_cast<uint8_t>(i * 37 + seed));
  return data;
}

uint8_t Xor(const std::vector<uint8_t>& bytes) {
  uint8_t x = 0;
  for (uint8_t b : bytes) x ^= b;
  return x;
}

class SegmentTest : public RecordingTest, public ::testing::Test {
 protected:
  // The data field (size + 1 bytes) and then the given check byte.
  bool Decode(int32_t size, std::vector<uint8_t> field, std::optional<uint8_t> check) {
    if (check) field.push_back(*check);
    Wave w;
    w.Cycle(16).Bytes(field).Cycle(16);
    Load(w);
    decoder::ReadBit(d, det);
    tape.SegmentSize = size;
    return decoder::DecodeSegment(d, det, tape);
  }
  decoder::Tape tape;
};

TEST_F(SegmentTest, StoresTheDataAndChecksItsXor) {
  const std::vector<uint8_t> field = Data(41);
  ASSERT_TRUE(Decode(40, field, Xor(field)));
  for (int i = 0; i < 40; ++i) EXPECT_EQ(d.Run.SegmentBuffer[i + 2], field[i]) << i;
  EXPECT_EQ(d.Run.SegmentBuffer[42], 0);  // the last byte of the field is not kept
  EXPECT_EQ(mh.Row(1), "Decoding segment 100%");
  EXPECT_EQ(d.Out.LineRow, 2);
}

TEST_F(SegmentTest, AWrongCheckByteFailsWithAllDataStored) {
  const std::vector<uint8_t> field = Data(41);
  EXPECT_FALSE(Decode(40, field, Xor(field) ^ 1));
  EXPECT_EQ(d.Run.ErrorText, "Failed checksum in segment");
  EXPECT_EQ(d.Run.SegmentBuffer[41], field[39]);
}

TEST_F(SegmentTest, TheEndOfTheRecordingInsideTheDataFails) {
  const std::vector<uint8_t> field = Data(10);
  EXPECT_FALSE(Decode(40, field, std::nullopt));
  EXPECT_EQ(d.Run.ErrorText, "Unexpected end of file");
  EXPECT_EQ(d.Run.SegmentBuffer[11], field[9]);
}

TEST_F(SegmentTest, AStopKeepsTheEarlierMessage) {
  Wave w;
  w.Cycle(16).Bytes(Data(41)).Cycle(16);
  Load(w);
  decoder::ReadBit(d, det);
  tape.SegmentSize = 40;
  d.Run.StopRequested = true;
  EXPECT_FALSE(decoder::DecodeSegment(d, det, tape));
  EXPECT_EQ(d.Run.ErrorText, "Unknown error");
}

TEST_F(SegmentTest, BytesBeyondTheSegmentKeepWhatAnEarlierOneLeft) {
  d.Run.SegmentBuffer[10] = 0x77;
  const std::vector<uint8_t> field = Data(5);
  ASSERT_TRUE(Decode(4, field, Xor(field)));
  EXPECT_EQ(d.Run.SegmentBuffer[10], 0x77);
}

TEST_F(SegmentTest, AnEmptySegmentHasOneByteAndItsCheck) {
  ASSERT_TRUE(Decode(0, {0x5A}, 0x5A));
  EXPECT_EQ(mh.Row(1), "Decoding segment 100%");
}

}  // namespace
