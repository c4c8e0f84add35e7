#include <gtest/gtest.h>

#include "decoder/signal/signal.h"
#include "tests/support/recording.h"

namespace {

using testing_support::RecordingTest;
using testing_support::Wave;

const std::vector<uint8_t> kCountdown = {9, 8, 7, 6, 5, 4, 3, 2, 1};

std::vector<uint8_t> Mark(uint8_t type) {
  std::vector<uint8_t> mark = kCountdown;
  mark.push_back(type);
  return mark;
}

class SyncTest : public RecordingTest, public ::testing::Test {
 protected:
  // A leader of zeros, the given bytes, then a byte after them.
  void LoadBytes(const std::vector<uint8_t>& bytes) {
    Wave w;
    w.Bits(std::vector<int>(200, 0)).Bytes(bytes).Bytes({0xA5}).Cycle(16);
    Load(w);
  }
};

TEST_F(SyncTest, FindsTheMarkOfItsTypeAndAlignsTheByteAfterIt) {
  OpenLog();
  LoadBytes(Mark(2));
  ASSERT_TRUE(decoder::FindSync(d, det, decoder::SyncType::kHeader));
  EXPECT_TRUE(d.Run.SyncSeen);
  EXPECT_EQ(d.Run.ErrorText, "End of file");
  EXPECT_EQ(Log(), "SYNC type 2 found at " + std::to_string(d.Run.SamplePosition) + "\r\n");
  EXPECT_EQ(decoder::ReadTapeByte(d, det), 0xA5);
}

TEST_F(SyncTest, AMarkOfTheOtherTypeIsNotFound) {
  LoadBytes(Mark(0));
  EXPECT_FALSE(decoder::FindSync(d, det, decoder::SyncType::kHeader));
  EXPECT_TRUE(d.Reader.SoundEnded);
  EXPECT_EQ(d.Run.ErrorText, "End of file");
  EXPECT_FALSE(d.Run.SyncSeen);
  decoder::CloseReader(d.Reader);
  LoadBytes(Mark(0));
  EXPECT_TRUE(decoder::FindSync(d, det, decoder::SyncType::kData));
}

TEST_F(SyncTest, AMarkWithOneWrongBitIsPassedOver) {
  std::vector<uint8_t> bytes = Mark(2);
  bytes[3] ^= 0x10;  // the 6 of the countdown misread
  const std::vector<uint8_t> good = Mark(2);
  bytes.insert(bytes.end(), 4, 0);
  bytes.insert(bytes.end(), good.begin(), good.end());
  LoadBytes(bytes);
  ASSERT_TRUE(decoder::FindSync(d, det, decoder::SyncType::kHeader));
  EXPECT_EQ(decoder::ReadTapeByte(d, det), 0xA5);
}

TEST_F(SyncTest, AStopEndsTheSearchAndKeepsItsMessage) {
  LoadBytes(Mark(2));
  d.Run.StopRequested = true;
  d.Run.ErrorText = "User interrupt";
  EXPECT_FALSE(decoder::FindSync(d, det, decoder::SyncType::kHeader));
  EXPECT_EQ(d.Run.ErrorText, "User interrupt");
}

TEST_F(SyncTest, AMarkEndingWithTheRecordingIsNotFound) {
  Wave w;
  w.Bits(std::vector<int>(100, 0)).Bytes(Mark(2));
  Load(w);
  EXPECT_FALSE(decoder::FindSync(d, det, decoder::SyncType::kHeader));
  EXPECT_EQ(d.Run.ErrorText, "End of file");
}

}  // namespace
