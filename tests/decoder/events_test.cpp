// The events stream of the brindlex program: each kind of event as a run
// writes it, and a run without the option as it was.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/support/program.h"
#include "tests/support/program_test.h"
#include "tests/support/tape_recording.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

namespace {

using testing_support::EventLines;
using testing_support::ProgramResult;
using testing_support::Record;
using testing_support::Recording;

bool Has(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

// A disk whose label needs escaping, with 2 KB of random data: enough bits
// on tape for noise to hit.
std::vector<uint8_t> DataDisk(const char* label) {
  std::vector<uint8_t> disk = d64::EmptyDisk(label, "01");
  std::mt19937 random(1);
  std::vector<uint8_t> file{0x00, 0x20};
  for (int i = 0; i < 2048; ++i) file.push_back(static_cast<uint8_t>(random()));
  d64::AddFile(disk, "DATA", file);
  return disk;
}

class EventsTest : public testing_support::ProgramTest {
 protected:
  std::vector<std::string> Run(const std::vector<std::string>& args, int status) {
    std::vector<std::string> all{"--events=-"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramResult r = Decode(all);
    EXPECT_EQ(r.status, status) << r.out << r.err;
    return EventLines(r);
  }

  const std::vector<uint8_t> disk_ = DataDisk("GAMES \"2\"");
};

TEST_F(EventsTest, AGoodDiskFromBeginningToEnd) {
  Record("tape.wav", {disk_}, Recording{});
  const auto events = Run({"-I", "tape.wav"}, 0);
  ASSERT_EQ(events.size(), 9u);
  EXPECT_EQ(events[0], R"({"event":"recording_begun","recording":"tape.wav"})");
  EXPECT_TRUE(events[1].starts_with(R"({"event":"disk_begun","disk":1,"label":null,"frame":)"))
      << events[1];
  EXPECT_EQ(events[2], R"({"event":"segment_read","disk":1,"segment":1})");
  // The label is told once its directory sector is expanded, before the image is checked.
  EXPECT_EQ(events[4], R"({"event":"segment_read","disk":1,"segment":3})");
  EXPECT_EQ(events[5], R"({"event":"disk_labelled","disk":1,"label":"GAMES \"2\""})");
  EXPECT_EQ(events[6],
            R"({"event":"image_proved","disk":1,"image":"GAMES__2.D64","label":"GAMES \"2\""})");
  EXPECT_TRUE(events[7].starts_with(
      R"({"event":"recording_ended","recording":"tape.wav","status":0,"disks":1,"frame":)"))
      << events[7];
  EXPECT_EQ(events[8], R"({"event":"run_ended","status":0})");
}

TEST_F(EventsTest, TheDiskBeginsWhereItsFirstBlockIsOnTheTape) {
  Recording r;
  r.signal.rate_hz = 22050;
  Record("tape.wav", {disk_}, r);
  const auto events = Run({"-I", "tape.wav"}, 0);
  ASSERT_GE(events.size(), 2u);
  // Half a second of silence, then the leader and the header's sync mark.
  double seconds = 0;
  int64_t frame = 0;
  ASSERT_EQ(std::sscanf(events[1].c_str(),
                        R"({"event":"disk_begun","disk":1,"label":null,"frame":%ld,"seconds":%lf})",
                        &frame, &seconds),
            2)
      << events[1];
  EXPECT_NEAR(seconds, static_cast<double>(frame) / 22050, 0.001);
  EXPECT_GT(seconds, 0.5);
  EXPECT_LT(seconds, 3.0);
}

TEST_F(EventsTest, FailuresSayWhatTheScreenSays) {
  Recording flipped;
  flipped.damage.flips = {{1, 2, 100, 3}};
  Record("flip.wav", {disk_}, flipped);
  auto events = Run({"-I", "flip.wav"}, 1);
  EXPECT_TRUE(Has(events, R"({"event":"segment_read","disk":1,"segment":1})"));
  bool failed = false;
  for (const std::string& e : events) {
    failed = failed || e.starts_with(R"({"event":"segment_failed","disk":1,"segment":2,)"
                                     R"("reason":"Decoding error: Failed checksum in segment",)"
                                     R"("frame":)");
  }
  EXPECT_TRUE(failed);
  // The third segment comes after its disk was given up: it begins no disk.
  EXPECT_TRUE(events.back().starts_with(R"({"event":"run_ended")"));
  bool leftover = false;
  for (const std::string& e : events) {
    leftover = leftover || e.starts_with(R"x({"event":"block_failed","reason":"Found an out of )x"
                                         R"x(sequence segment ()x");
    EXPECT_EQ(e.find(R"("disk":2)"), std::string::npos) << e;
  }
  EXPECT_TRUE(leftover) << testing::PrintToString(events);

  Recording crc;
  crc.damage.wrong_crc = {1};
  Record("crc.wav", {disk_}, crc);
  events = Run({"-S:bad", "crc.wav"}, 1);
  EXPECT_TRUE(Has(events, R"({"event":"image_failed","disk":1,"image":"bad.D64",)"
                          R"("label":"GAMES \"2\"","reason":"CRC Checksum for disk is )"
                          R"(incorrect - Disk image is corrupted"})"));

  events = Run({"missing.wav"}, 2);
  EXPECT_EQ(events.back(), R"({"event":"run_ended","status":2})");
  EXPECT_TRUE(
      events[1].starts_with(R"({"event":"recording_ended","recording":"missing.wav","status":2,)"));
}

TEST_F(EventsTest, RecoverySaysWhatItRepaired) {
  // An inverted square wave with hiss: a few bits come out wrong.
  Recording r;
  r.signal.shape = tapesynth::WaveShape::kSquare;
  r.signal.invert = true;
  r.signal.noise = 0.27;
  r.signal.seed = 3;
  Record("tape.wav", {DataDisk("HARD TAPE")}, r);
  const auto events = Run({"-I", "-A", "tape.wav"}, 0);
  bool repaired = false;
  for (const std::string& e : events) {
    repaired = repaired || (e.starts_with(R"({"event":"repaired","disk":1,"segment":)") &&
                            e.find(R"("how":"byte )") != std::string::npos);
  }
  EXPECT_TRUE(repaired) << testing::PrintToString(events);
  EXPECT_TRUE(Has(events, R"({"event":"image_proved","disk":1,"image":"HARD_TAP.D64",)"
                          R"("label":"HARD TAPE"})"));
}

TEST_F(EventsTest, NamesOfAnyBytesStayValidJson) {
  Record("tape.wav", {disk_}, Recording{});
  const auto events = Run({"-S:a\"\xff\x01", "tape.wav"}, 0);
  EXPECT_TRUE(Has(events, R"({"event":"image_proved","disk":1,"image":"a\"\u00ff\u0001.D64",)"
                          R"("label":"GAMES \"2\""})"))
      << testing::PrintToString(events);
}

TEST_F(EventsTest, WithoutTheOptionTheOutputIsAsBeforeAndABadDescriptorIsRefused) {
  Record("tape.wav", {disk_}, Recording{});
  const ProgramResult plain = Decode({"-S:one", "tape.wav"});
  const ProgramResult events = Decode({"-S:two", "--events=1", "tape.wav"});
  EXPECT_EQ(plain.err, "");
  std::string out = events.out;
  // The events on standard output too: without them, the same lines.
  std::string kept;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("{\"event\"")) kept += line + "\n";
  }
  std::string expected = plain.out;
  for (size_t at; (at = expected.find("one.D64")) != std::string::npos;) {
    expected.replace(at, 7, "two.D64");
  }
  EXPECT_EQ(kept, expected);
  for (const char* bad : {"--events=", "--events=x", "--events=99", "--events=0"}) {
    EXPECT_EQ(Decode({bad, "tape.wav"}).status, 2) << bad;
  }
}

}  // namespace
