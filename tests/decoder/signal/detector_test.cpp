#include <gtest/gtest.h>

#include "decoder/signal/signal.h"
#include "tests/support/recording.h"

namespace {

using testing_support::RecordingTest;
using testing_support::Wave;

class DetectorTest : public RecordingTest, public ::testing::Test {
 protected:
  // The bits of the cycles after a first one, which starts the count.
  std::vector<int> BitsOf(Wave w) {
    w.Cycle(16);  // the last cycle ends where the next one rises
    Load(w);
    std::vector<int> bits;
    decoder::ReadBit(d, det);
    while (!d.Reader.SoundEnded) {
      const int bit = decoder::ReadBit(d, det);
      if (!d.Reader.SoundEnded) bits.push_back(bit);
    }
    return bits;
  }
};

TEST_F(DetectorTest, TellsLongCyclesFromShortOnes) {
  // Split 20, half gap 4, doubt margin 1.18; peaks 150 and 200 average 175.
  Wave w;
  w.Cycle(16);
  for (int length : {16, 24, 22, 18}) w.Cycle(length);
  for (int length : {21, 20, 19}) w.Cycle(length, 40, 216);  // doubtful, loud: 1
  for (int length : {21, 20, 19}) w.Cycle(length, 40, 150);  // doubtful, quiet: 0
  EXPECT_EQ(BitsOf(w), (std::vector<int>{0, 1, 1, 0, 1, 1, 1, 0, 0, 0}));
}

TEST_F(DetectorTest, APeakEqualToTheMeanPeakIsQuiet) {
  det.CyclePeak = 0;
  Wave w;
  w.Cycle(16);
  // A doubtful cycle whose value just after its top is 175 exactly: 0.
  const std::vector<uint8_t> cycle = {40, 80, 120, 160, 175, 175, 170, 150, 130, 110,
                                      90, 80, 70,  60,  55,  50,  46,  43,  41,  40};
  w.bytes.insert(w.bytes.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(BitsOf(w), (std::vector<int>{0}));
}

// A long cycle with a wiggle of two steps just after its top.
Wave Wiggly() {
  Wave w;
  w.Cycle(16);
  const std::vector<uint8_t> cycle = {40,  70,  100, 130, 160, 190, 210, 216, 214, 216, 214, 200,
                                      180, 160, 140, 120, 100, 80,  60,  50,  45,  42,  41,  40};
  w.bytes.insert(w.bytes.end(), cycle.begin(), cycle.end());
  return w.Cycle(24);
}

TEST_F(DetectorTest, AVolumeThresholdHidesSmallWiggles) {
  d.Settings.VolumeThreshold = 3;
  EXPECT_EQ(BitsOf(Wiggly()), (std::vector<int>{1, 1}));
}

TEST_F(DetectorTest, WithoutAThresholdEveryTurnCounts) {
  // The wiggle's dip is a minimum: the cycle ends there, nine frames in.
  const std::vector<int> bits = BitsOf(Wiggly());
  ASSERT_FALSE(bits.empty());
  EXPECT_EQ(bits[0], 0);
}

TEST_F(DetectorTest, RunsOfEqualValuesKeepTheDirection) {
  Wave w;
  w.Cycle(16);
  const std::vector<uint8_t> cycle = {40,  80,  120, 160, 200, 216, 216, 216, 216, 216, 216, 216,
                                      200, 160, 120, 80,  60,  50,  44,  40,  40,  40,  40,  40};
  w.bytes.insert(w.bytes.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(BitsOf(w), (std::vector<int>{1}));
}

TEST_F(DetectorTest, IgnoresAMinimumTooSoonAfterTheCycleStart) {
  Wave w;
  w.Cycle(16);
  // A dip three frames in, no more than the half gap: the cycle goes on and
  // its length takes in both parts.
  const std::vector<uint8_t> cycle = {40,  120, 200, 190, 200, 216, 210, 200, 180, 160,
                                      140, 120, 100, 80,  60,  50,  45,  42,  41,  40};
  w.bytes.insert(w.bytes.end(), cycle.begin(), cycle.end());
  EXPECT_EQ(BitsOf(w), (std::vector<int>{1}));  // 20 frames, doubtful and loud
}

TEST_F(DetectorTest, WithAllThresholdsZeroEveryCycleIsAOne) {
  decoder::SetThresholds(det, {});
  Wave w;
  for (int length : {16, 16, 24, 10, 30}) w.Cycle(length);
  EXPECT_EQ(BitsOf(w), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(DetectorTest, LogsVolumeDecisionsOnlyAfterASyncMark) {
  OpenLog();
  Wave w;
  w.Cycle(16).Cycle(21).Cycle(21).Cycle(16);
  Load(w);
  decoder::ReadBit(d, det);
  decoder::ReadBit(d, det);
  EXPECT_EQ(Log(), "");
  d.Run.SyncSeen = true;
  decoder::ReadBit(d, det);
  EXPECT_EQ(Log(), "WARNING at " + std::to_string(d.Run.SamplePosition) +
                       ": Could not decide bit 0/1 on length alone. Decided 1 on volume.\r\n");
}

TEST_F(DetectorTest, BytesComeMostSignificantBitFirst) {
  Wave w;
  w.Cycle(16).Bits({1, 0, 0, 0, 0, 0, 0, 1}).Bits({0, 1, 1}).Cycle(16);
  Load(w);
  decoder::ReadBit(d, det);
  EXPECT_EQ(decoder::ReadTapeByte(d, det), 129);
  // The recording ends inside the next byte: the bits read so far, the rest 0.
  EXPECT_EQ(decoder::ReadTapeByte(d, det), 0b01100000);
  EXPECT_TRUE(d.Reader.SoundEnded);
}

TEST_F(DetectorTest, AStopEndsTheBitAtOnce) {
  Wave w;
  w.Cycle(16).Cycle(24).Cycle(24);
  Load(w);
  d.Run.StopRequested = true;
  EXPECT_EQ(decoder::ReadBit(d, det), 0);
  EXPECT_EQ(d.Run.SamplePosition, 0);
}

TEST_F(DetectorTest, CountsEveryFrameItReads) {
  Wave w;
  w.Cycle(16).Cycle(24).Cycle(16).Cycle(16);
  Load(w);
  decoder::ReadBit(d, det);
  const int64_t start = d.Run.SamplePosition;
  decoder::ReadBit(d, det);
  EXPECT_EQ(d.Run.SamplePosition - start, 24);
}

}  // namespace
