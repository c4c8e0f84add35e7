// Recovery mode (-A) through the real brindlex program: clean recordings as
// without it, hard ones decoded exactly, and damage beyond repair ending the
// disk cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "tests/support/program_test.h"
#include "tests/support/tape_recording.h"
#include "tools/d64/d64.h"

namespace {

namespace fs = std::filesystem;
using tapesynth::WaveShape;
using testing_support::CountLines;
using testing_support::Image;
using testing_support::ReadBytes;
using testing_support::Record;
using testing_support::Recording;

// A short tape: a file of 2 KB of random data on an empty disk, 15 seconds.
Image SmallDisk(const char* name, uint32_t seed) {
  Image disk = d64::EmptyDisk(name, "01");
  std::mt19937 random(seed);
  Image file{0x00, 0x20};
  for (int i = 0; i < 2048; ++i) file.push_back(static_cast<uint8_t>(random()));
  d64::AddFile(disk, "DATA", file);
  return disk;
}

// The files of the current directory, with their contents.
std::vector<std::pair<std::string, Image>> Files() {
  std::vector<std::pair<std::string, Image>> files;
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    const std::string name = entry.path().filename().string();
    if (name != "tape.wav") files.push_back({name, ReadBytes(entry.path())});
  }
  std::sort(files.begin(), files.end());
  return files;
}

void RemoveImages() {
  for (const auto& entry : fs::directory_iterator(fs::current_path())) {
    if (entry.path().filename() != "tape.wav") fs::remove(entry.path());
  }
}

class RecoveryTest : public testing_support::ProgramTest {
 protected:
  const Image disk_ = SmallDisk("HARD TAPE", 1);
};

TEST_F(RecoveryTest, CleanRecordingsGiveTheSameImagesUnderTheSameNames) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    uint32_t rate;
    int bits, channels;
    std::string answers;
  } cases[] = {
      {"label names, 16-bit stereo", {"-I"}, 44100, 16, 2, ""},
      {"prompted names, 8-bit", {}, 22050, 8, 1, "\n\n"},
      {"long label names", {"-I", "-95"}, 48000, 16, 1, ""},
  };
  const Image blank = d64::EmptyDisk("BLANK", "02");
  for (const Case& c : cases) {
    Recording r;
    r.signal.rate_hz = c.rate;
    r.format.bits = c.bits;
    r.format.channels = c.channels;
    Record("tape.wav", {disk_, blank}, r);
    std::vector<std::string> args = c.options;
    args.push_back("tape.wav");
    const auto faithful = Decode(args, c.answers);
    const auto faithful_files = Files();
    RemoveImages();
    args.push_back("-A");
    const auto recovered = Decode(args, c.answers);
    EXPECT_EQ(Files(), faithful_files) << c.what;
    EXPECT_EQ(CountLines(recovered.out, "CRC checksum OK!"), 2u) << c.what << recovered.out;
    // The same report, but for the line that says recovery is on.
    std::string without = recovered.out;
    const std::string line = "Recovery mode (-A): damaged recordings are repaired\n";
    ASSERT_NE(without.find(line), std::string::npos) << c.what;
    without.erase(without.find(line), line.size());
    EXPECT_EQ(without, faithful.out) << c.what;
    RemoveImages();
  }
}

TEST_F(RecoveryTest, HardRecordingsDecodeExactly) {
  struct Case {
    const char* what;
    WaveShape shape = WaveShape::kSmooth;
    uint32_t rate = 44100;
    double noise = 0, lowpass = 6000, highpass = 0, speed = 1, wow = 0, flutter = 0, dc = 0;
    double amplitude = 0.5, clip = 0;
    bool invert = false;
    int bits = 16;
    double dropout_ms = 0;
  };
  std::vector<Case> cases(14);
  cases[0] = {.what = "hiss on a smooth wave", .noise = 0.08};
  cases[1] = {
      .what = "hiss on a square wave", .shape = WaveShape::kSquare, .noise = 0.2, .lowpass = 0};
  cases[2] = {.what = "inverted", .shape = WaveShape::kSquare, .lowpass = 0, .invert = true};
  cases[3] = {.what = "AC-coupled input", .highpass = 400};
  cases[4] = {.what = "dull", .lowpass = 1000};
  cases[5] = {.what = "8 kHz", .rate = 8000};
  cases[6] = {.what = "12 kHz squares", .shape = WaveShape::kSquare, .rate = 12000, .lowpass = 0};
  cases[7] = {.what = "slow tape", .speed = 0.8};
  cases[8] = {.what = "wow", .wow = 15};
  cases[9] = {.what = "flutter", .flutter = 15};
  cases[10] = {.what = "DC offset, tops clipped", .dc = 0.55};
  cases[11] = {.what = "8 bits at 1 %", .amplitude = 0.01, .bits = 8};
  cases[12] = {.what = "clipped", .amplitude = 0.9, .clip = 0.1};
  cases[13] = {.what = "a dropout of 4 ms", .dropout_ms = 4};
  for (const Case& c : cases) {
    Recording r;
    r.signal.shape = c.shape;
    r.signal.rate_hz = c.rate;
    r.signal.noise = c.noise;
    r.signal.lowpass_hz = c.lowpass;
    r.signal.highpass_hz = c.highpass;
    r.signal.speed = c.speed;
    r.signal.wow_percent = c.wow;
    r.signal.flutter_percent = c.flutter;
    r.signal.dc = c.dc;
    r.signal.amplitude = c.amplitude;
    r.signal.clip = c.clip;
    r.signal.invert = c.invert;
    r.format.bits = c.bits;
    if (c.dropout_ms > 0) r.damage.dropouts = {{1, 2, 700, c.dropout_ms, 0}};
    Record("tape.wav", {disk_}, r);
    const auto result = Decode({"-I", "-A", "tape.wav"});
    EXPECT_EQ(result.status, 0) << c.what;
    EXPECT_EQ(CountLines(result.out, "CRC checksum OK!"), 1u) << c.what << "\n" << result.out;
    EXPECT_EQ(ReadBytes("HARD_TAP.D64"), disk_) << c.what;
    RemoveImages();
  }
}

TEST_F(RecoveryTest, RecordingsAsPeopleMakeThemDecodeExactly) {
  using tapesynth::Mishap;
  struct Case {
    const char* what;
    std::vector<tapesynth::SegmentDropout> mishaps;
    int right_late_frames = 0;
    bool right_inverted = false;
    double amplitude = 0.5;
    bool rate_damaged = false;
    std::vector<tapesynth::SideEnd> side_ends = {};
    double print_through = 0, hiss = 0;
    Image disk = {};  // none: the small disk
    const char* image = "HARD_TAP.D64";
  };
  const std::vector<Case> cases = {
      {"the sound card lost 7 frames", {{1, 2, 300, 0.001, 0, Mishap::kLostFrames, 7}}},
      {"a click of 0.3", {{1, 2, 500, 4, 0, Mishap::kClick, 0.3}}},
      {"a stretch at -20 dB", {{1, 2, 400, 3, 0.1}}},
      {"the wave turned over in segment 2 (a splice)",
       {{1, 2, 900, 0.001, 0, Mishap::kPolarityFlip, 0}}},
      {"the right channel 0.6 ms late", {}, 26},
      {"the right channel turned over", {}, 0, true},
      {"16 bits at -58 dBFS", {}, 0, false, 0.00125},
      {"a rate field of 0xFFFFFFFF", {}, 0, false, 0.5, true},
      {"the side ended in segment 2, the disk again after it",
       {},
       0,
       false,
       0.5,
       false,
       {{1, 2, 300}}},
      {"print-through at -40 dB in gaps of hiss", {}, 0, false, 0.5, false, {}, 0.01, 0.002},
      // A gap of random bytes, about 30 bits the check byte and the CRC solve for.
      {"a dropout of 12 ms",
       {{1, 2, 3000, 12, 0}},
       0,
       false,
       0.5,
       false,
       {},
       0,
       0,
       d64::DataDisk(1),
       "SAMPLES.D64"},
      // Over runs of empty sectors: their control and value bytes all lost.
      {"a dropout of 20 ms in segment 1",
       {{1, 1, 200, 20, 0}},
       0,
       false,
       0.5,
       false,
       {},
       0,
       0,
       d64::DataDisk(1),
       "SAMPLES.D64"},
      // Segment 2 reads right only in the other polarity, segment 3 with a
      // wrong bit in its own.
      {"the sound card lost 7 frames in every segment",
       {{1, 1, 283, 0.001, 0, Mishap::kLostFrames, 7},
        {1, 2, 1153, 0.001, 0, Mishap::kLostFrames, 7},
        {1, 3, 513, 0.001, 0, Mishap::kLostFrames, 7}},
       0,
       false,
       0.5,
       false,
       {},
       0,
       0,
       d64::SmallRealDisk(),
       "GAMES_DI.D64"},
      // Lost inside two short cycles: read as one long one, a sure 1 for 00.
      {"the sound card lost 7 frames inside two short cycles",
       {{1, 2, 365, 0.001, 0, Mishap::kLostFrames, 7}},
       0,
       false,
       0.5,
       false,
       {},
       0,
       0,
       d64::SmallRealDisk(),
       "GAMES_DI.D64"},
  };
  for (const Case& c : cases) {
    Recording r;
    r.signal.lowpass_hz = 6000;
    r.signal.amplitude = c.amplitude;
    r.damage.dropouts = c.mishaps;
    r.damage.side_ends = c.side_ends;
    r.signal.print_through = c.print_through;
    r.signal.noise = c.hiss;
    if (c.right_late_frames > 0 || c.right_inverted) r.format.channels = 2;
    r.format.right_late_frames = c.right_late_frames;
    r.format.right_inverted = c.right_inverted;
    const Image& disk = c.disk.empty() ? disk_ : c.disk;
    Record("tape.wav", {disk}, r);
    if (c.rate_damaged) {
      Image wav = ReadBytes("tape.wav");
      std::fill(wav.begin() + 24, wav.begin() + 28, 0xFF);
      testing_support::WriteFile("tape.wav", wav);
    }
    const auto result = Decode({"-I", "-A", "tape.wav"});
    EXPECT_EQ(CountLines(result.out, "CRC checksum OK!"), 1u) << c.what << "\n" << result.out;
    EXPECT_EQ(ReadBytes(c.image), disk) << c.what;
    RemoveImages();
  }
}

TEST_F(RecoveryTest, TheLogSaysWhatWasRepairedAndHow) {
  // An inverted square wave with hiss: a few bits come out wrong.
  Recording r;
  r.signal.shape = WaveShape::kSquare;
  r.signal.invert = true;
  r.signal.noise = 0.3;
  r.signal.seed = 3;
  Record("tape.wav", {disk_}, r);
  const auto result = Decode({"-I", "-A", "-L:run.log", "tape.wav"});
  EXPECT_EQ(ReadBytes("HARD_TAP.D64"), disk_);
  const std::string log = testing_support::ReadText("run.log");
  for (const char* text :
       {"\r\nRecovery: the recording is read inverted\r\n", " failed its check byte",
        " repaired: byte ", "\r\nRecovery: the disk's CRC proves its 3 segments\r\n"}) {
    EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
  }
  // On the screen, the report of a disk that went well.
  EXPECT_EQ(result.out.find("Recovery: "), std::string::npos);
  EXPECT_EQ(CountLines(result.out, "Segment 2 decoded succesfully."), 1u);
  EXPECT_EQ(CountLines(result.out, "CRC checksum OK!"), 1u);
}

TEST_F(RecoveryTest, ADropoutTooLongToRepairEndsItsDiskCleanly) {
  // 60 ms in the first disk's second segment: more than a hundred bits lost.
  const Image next = SmallDisk("NEXT DISK", 2);
  Recording r;
  r.damage.dropouts = {{1, 2, 500, 60, 0}};
  Record("tape.wav", {disk_, next}, r);
  const auto result = Decode({"-I", "-A", "tape.wav"});
  EXPECT_EQ(result.status, 1);  // the first disk failed
  EXPECT_EQ(result.err, "");
  EXPECT_GE(CountLines(result.out, "Decoding error: Failed checksum in segment"), 1u) << result.out;
  EXPECT_EQ(ReadBytes("NEXT_DIS.D64"), next);
  EXPECT_EQ(CountLines(result.out, "1 Disk Images extracted"), 1u);
  // No image of the first disk under its label's name.
  EXPECT_FALSE(fs::exists("HARD_TAP.D64"));
}

TEST_F(RecoveryTest, AGapTheCrcCannotDecideIsNotBridged) {
  // 16 ms of random bytes lost: some 38 unknown bits against the 40 bits of
  // the check byte and the CRC. Alone the gap has one answer; with a wrong
  // bit elsewhere under a valid check byte it still had one, a wrong image
  // the CRC seemed to prove.
  struct Case {
    const char* what;
    std::vector<tapesynth::BitFlip> flips;
  };
  const Case cases[] = {
      {"the gap alone", {}},
      {"and a wrong bit elsewhere",
       {{.disk = 1, .segment = 2, .byte = 2100, .bit = 3, .valid_check = true}}},
  };
  for (const Case& c : cases) {
    Recording r;
    r.signal.lowpass_hz = 6000;
    r.damage.dropouts = {{1, 2, 1200, 16, 0}};
    r.damage.flips = c.flips;
    Record("tape.wav", {d64::DataDisk(1)}, r);
    const auto result = Decode({"-I", "-A", "-L:run.log", "tape.wav"});
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_FALSE(fs::exists("SAMPLES.D64")) << c.what;
    EXPECT_NE(testing_support::ReadText("run.log").find(
                  "has a gap of too many bits for its check byte and the CRC to prove a "
                  "filling; not bridged"),
              std::string::npos)
        << c.what;
    RemoveImages();
  }
}

TEST_F(RecoveryTest, ADiskWhoseNextSegmentNeverComesIsGivenUp) {
  // The first disk's first segment fails its check byte and its second one
  // never comes: the next disk's first segment begins that disk, as without
  // -A, instead of being turned down as out of sequence.
  const Image next = SmallDisk("NEXT DISK", 2);
  struct Case {
    const char* what;
    std::vector<tapesynth::SegmentDropout> dropouts;
    std::vector<tapesynth::BitFlip> flips;
    std::vector<tapesynth::DroppedSegment> dropped;
  } cases[] = {
      {"a dropout of seconds from the first segment on", {{1, 1, 100, 10000, 0}}, {}, {}},
      {"a wrong bit, the second segment missing", {}, {{1, 1, 100, 3, false}}, {{1, 2}}},
  };
  for (const Case& c : cases) {
    Recording r;
    r.damage.dropouts = c.dropouts;
    r.damage.flips = c.flips;
    r.damage.dropped = c.dropped;
    Record("tape.wav", {disk_, next}, r);
    const auto result = Decode({"-I", "-A", "tape.wav"});
    EXPECT_EQ(result.status, 1) << c.what;  // the first disk failed
    EXPECT_EQ(CountLines(result.out, "Decoding error: Failed checksum in segment"), 1u)
        << c.what << "\n"
        << result.out;
    EXPECT_EQ(CountLines(result.out, "Skipping to the next disk image"), 1u) << c.what;
    EXPECT_EQ(CountLines(result.out, "1 Disk Images extracted"), 1u) << c.what;
    // The first disk's file became the next disk's: no other is left.
    EXPECT_EQ(Files(), (std::vector<std::pair<std::string, Image>>{{"NEXT_DIS.D64", next}}))
        << c.what;
    RemoveImages();
  }
  // Where the recording ends first, the failure is said before its end.
  Recording r;
  r.damage.flips = {{1, 1, 100, 3, false}};
  r.damage.dropped = {{1, 2}, {1, 3}};
  Record("tape.wav", {disk_}, r);
  const auto result = Decode({"-I", "-A", "tape.wav"});
  EXPECT_NE(result.out.find("Decoding error: Failed checksum in segment\n\nEnd of file\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(CountLines(result.out, "0 Disk Images extracted"), 1u);
}

TEST_F(RecoveryTest, ADiskNoRepairProvesIsReportedAsWithoutRecovery) {
  // The CRC sent is wrong: nothing proves the disk, and the image is what
  // the readings whose check bytes hold say, reported as corrupted.
  struct Case {
    const char* what;
    Image disk;
    double noise;
    uint32_t seed;
    const char* image;
  } cases[] = {
      // Every check byte holds: as without -A.
      {"clean", disk_, 0, 1, "HARD_TAP.D64"},
      // The first segment fails its check byte, and the repair taken for now
      // is wrong; read again, its check byte holds: the image holds that
      // reading, not the repair.
      {"hiss", d64::SmallRealDisk(), 0.25, 1, "GAMES_DI.D64"},
  };
  for (const Case& c : cases) {
    Recording r;
    r.damage.wrong_crc = {1};
    r.signal.noise = c.noise;
    r.signal.seed = c.seed;
    if (c.noise > 0) r.signal.shape = WaveShape::kSquare;
    Record("tape.wav", {c.disk}, r);
    const auto faithful = Decode({"-I", "tape.wav"});
    RemoveImages();
    const auto recovered = Decode({"-I", "-A", "tape.wav"});
    for (const std::string& line : {std::string(c.image) + ": Disk image transfer failed",
                                    std::string("CRC Checksum for disk is incorrect - Disk image "
                                                "is corrupted"),
                                    std::string("1 Disk Images extracted")}) {
      EXPECT_EQ(CountLines(recovered.out, line), 1u) << c.what << ": " << line << "\n"
                                                     << recovered.out;
      if (c.noise == 0) {
        EXPECT_EQ(CountLines(faithful.out, line), 1u) << line;
      }
    }
    EXPECT_EQ(ReadBytes(c.image), c.disk) << c.what;
    RemoveImages();
  }
}

// Every data field is read the quick way first; where that reading fails, or
// the disk's CRC does not prove it, it is read again in full.
TEST_F(RecoveryTest, AQuickReadingStandsOnlyWhereTheDisksCrcProvesIt) {
  struct Case {
    const char* what;
    Recording recording;
    const char* log;  // a line the log has; none: nothing is read again
    bool decodes;
  };
  Recording hiss;
  hiss.signal.noise = 0.15;
  Recording flipped;  // a wrong bit whose check byte holds: only the CRC tells
  flipped.damage.flips = {{.disk = 1, .segment = 2, .byte = 300, .bit = 3, .valid_check = true}};
  const Case cases[] = {
      {"clean", Recording{}, nullptr, true},
      {"hiss", hiss,
       "Recovery: segment 1 failed its check byte on a quick reading; it is read again in full",
       true},
      {"a wrong bit under a valid check byte", flipped,
       "Recovery: the disk's CRC does not prove its quick reading; it is read again in full",
       false},
  };
  for (const Case& c : cases) {
    Record("tape.wav", {disk_}, c.recording);
    const auto result = Decode({"-I", "-A", "-L:run.log", "tape.wav"});
    const std::string log = testing_support::ReadText("run.log");
    if (c.log) {
      EXPECT_NE(log.find(std::string("\r\n") + c.log + "\r\n"), std::string::npos) << c.what << "\n"
                                                                                   << log;
    } else {
      EXPECT_EQ(log.find(" again"), std::string::npos) << c.what << "\n" << log;
    }
    EXPECT_EQ(result.status, c.decodes ? 0 : 1) << c.what;
    if (c.decodes) {
      EXPECT_EQ(ReadBytes("HARD_TAP.D64"), disk_) << c.what;
    }
    RemoveImages();
  }
}

}  // namespace
