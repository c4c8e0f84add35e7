// The cassette: ten seconds of leader after the recorder starts (a rewound
// cassette's clear leader swallows the first seconds), the end of the tape.
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "tests/tapewriter/c64/machine.h"
#include "tools/d64/d64.h"

namespace {

using c64sim::Stop;
using testing_support::Image;
using testing_support::kSecond;
using testing_support::Machine;
using testing_support::Printed;
using testing_support::TransferOne;

// Seconds of 0 bits (358-cycle waves) before the first 1 of each segment.
std::vector<double> Leaders(const c64sim::C64& c64) {
  std::vector<double> leaders;
  const std::vector<c64sim::LineEdge>& edges = c64.tape_edges();
  bool in_leader = true;
  size_t zeros = 0;
  for (size_t i = 2; i < edges.size(); ++i) {
    if (!edges[i].high) continue;
    const uint64_t wave = edges[i].cycle - edges[i - 2].cycle;
    if (wave > 1000) {  // a new segment
      in_leader = true;
      zeros = 0;
    } else if (in_leader && wave == 358) {
      ++zeros;
    } else if (in_leader) {
      leaders.push_back(static_cast<double>(zeros) * 358 /
                        static_cast<double>(c64sim::kCyclesPerSecond));
      in_leader = false;
    }
  }
  return leaders;
}

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Cassette, TenSecondsOfLeaderAfterTheRecorderStartsAndAShortOneBetween) {
  Machine m(d64::EmptyDisk("EMPTY", "00"));
  ASSERT_EQ(TransferOne(m), Stop::kWaitingForKey);
  // The recorder started before segment 1; the second disk finds it going,
  // until its keys are released after its segment 1 and pressed again when
  // the program asks before segment 2.
  m.c64.TypeKeys(" ");
  ASSERT_TRUE(testing_support::RunUntil(m, [&] {
    const std::string& screen = m.c64.printed();
    return Count(screen, "WRITING TO TAPE...") == 4 &&
           screen.find("READING TRACK", screen.rfind("WRITING TO TAPE...")) != std::string::npos;
  }));
  m.c64.SetRecorderKeys(c64sim::RecorderKeys::kNone);
  ASSERT_TRUE(testing_support::RunUntil(m, [&] { return Printed(m, "PRESS RECORD AND PLAY"); }));
  m.c64.SetRecorderKeys(c64sim::RecorderKeys::kRecordAndPlay);
  ASSERT_EQ(m.c64.Continue(testing_support::kDiskCycles), Stop::kWaitingForKey);
  const std::vector<double> leaders = Leaders(m.c64);
  ASSERT_EQ(leaders.size(), 6u);
  for (const size_t long_one : {0u, 4u}) {
    EXPECT_GT(leaders[long_one], 10) << long_one;
    EXPECT_LT(leaders[long_one], 11) << long_one;
  }
  for (const size_t short_one : {1u, 2u, 3u, 5u}) {
    EXPECT_LT(leaders[short_one], 1) << short_one;
  }
}

TEST(Cassette, ARewoundCassetteKeepsTheFirstSegment) {
  testing_support::TempDir dir;
  const Image disk = d64::SmallRealDisk();
  Machine m(disk);
  ASSERT_EQ(TransferOne(m), Stop::kWaitingForKey);
  tapesynth::ChannelOptions playback = testing_support::Playback();
  playback.clear_leader_seconds = 8;
  const std::string out = testing_support::Decode(m.c64, playback);
  EXPECT_NE(out.find("Found segment 1"), std::string::npos) << out;
  EXPECT_EQ(testing_support::ReadBytes("DISK.D64"), disk);
}

// A cassette that ends in the second segment of the disk, the copy begun.
class TapeEnd : public testing::Test {
 protected:
  TapeEnd() { m.c64.TypeKeys(" "); }

  static c64run::Setup ShortTape() {
    c64run::Setup setup;
    setup.tape_seconds = 25.0;
    return setup;
  }

  // Both sides recorded one after the other, decoded: the copy cut by the
  // end of the tape is a disk that failed (status 1), the next one comes out
  // whole. Returns brindlex's output.
  std::string ExpectTheDiskFromTheNextSide() {
    const std::string out = testing_support::Decode(m.c64, testing_support::Playback(), {"-I"}, 1);
    EXPECT_NE(out.find("CRC checksum OK!"), std::string::npos) << out;
    EXPECT_EQ(testing_support::ReadBytes("GAMES_DI.D64"), disk);
    return out;
  }

  testing_support::TempDir dir;
  const Image disk = d64::SmallRealDisk();
  Machine m{disk, ShortTape()};
};

TEST_F(TapeEnd, IsSaidAndTheDiskWrittenAgainOnTheNextSide) {
  ASSERT_TRUE(testing_support::RunUntil(m, [&] { return Printed(m, "THE TAPE ENDED"); }))
      << m.c64.printed();
  EXPECT_TRUE(Printed(m,
                      "THE TAPE ENDED IN SEGMENT 2.\n"
                      "TURN OR CHANGE THE CASSETTE AND PRESS\n"
                      "RECORD AND PLAY TO WRITE THE DISK AGAIN."))
      << m.c64.printed();
  EXPECT_FALSE(Printed(m, "SEGMENT 3"));
  // The cassette turned, RECORD and PLAY: the disk from its first segment.
  m.c64.InsertCassette(std::nullopt);
  m.c64.SetRecorderKeys(c64sim::RecorderKeys::kRecordAndPlay);
  ASSERT_EQ(m.c64.Continue(testing_support::kDiskCycles), Stop::kWaitingForKey);
  EXPECT_EQ(m.drive.block_reads(), 683 + 456);
  // The disk comes out whole once, after the cut one failed.
  const std::string out = ExpectTheDiskFromTheNextSide();
  EXPECT_NE(out.find("1 Disk Images extracted"), std::string::npos) << out;
}

// The keys come up at the end of the tape while a segment is written, and the
// cassette is turned and RECORD and PLAY pressed again before the segment is
// over: the segment is cut all the same. The program says so, asks for STOP
// (a key is down) and writes the disk again on the new side.
TEST_F(TapeEnd, KeysUpAndDownAgainInsideASegmentAreTheEndOfTheTape) {
  while (m.c64.recorder_keys() != c64sim::RecorderKeys::kNone) {
    ASSERT_EQ(m.c64.Continue(kSecond / 20, false), Stop::kCycleLimit);
  }
  const uint16_t pc = m.c64.stopped_at();
  ASSERT_TRUE(pc >= testing_support::Label("send_stream") &&
              pc < testing_support::Label("send_end"))
      << "the segment is over";
  m.c64.InsertCassette(std::nullopt);
  m.c64.SetRecorderKeys(c64sim::RecorderKeys::kRecordAndPlay);
  ASSERT_EQ(m.c64.Continue(testing_support::kDiskCycles), Stop::kWaitingForKey);
  EXPECT_TRUE(Printed(m,
                      "THE TAPE ENDED IN SEGMENT 2.\n"
                      "PRESS STOP ON TAPE, THEN\n"
                      "TURN OR CHANGE THE CASSETTE AND PRESS\n"
                      "RECORD AND PLAY TO WRITE THE DISK AGAIN."))
      << m.c64.printed();
  EXPECT_FALSE(Printed(m, "SEGMENT 3"));
  m.c64.SetRecorderKeys(c64sim::RecorderKeys::kNone);
  m.c64.Continue(kSecond, false);
  m.c64.SetRecorderKeys(c64sim::RecorderKeys::kRecordAndPlay);
  ASSERT_EQ(m.c64.Continue(testing_support::kDiskCycles), Stop::kWaitingForKey);
  EXPECT_TRUE(Printed(m, "DISK DONE.")) << m.c64.printed();
  ExpectTheDiskFromTheNextSide();
}

}  // namespace
