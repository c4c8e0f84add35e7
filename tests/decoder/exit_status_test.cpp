// The brindlex program's exit status for every way a run can go, so that a
// script can tell a good run from a bad one.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/support/program.h"
#include "tests/support/program_test.h"
#include "tests/support/tape_recording.h"
#include "tests/support/temp_dir.h"
#include "tools/d64/d64.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MakeWav;
using testing_support::ProgramResult;
using testing_support::ProgramStart;
using testing_support::Record;
using testing_support::Recording;
using testing_support::WavFormat;
using testing_support::WriteFile;

class ExitStatusTest : public testing_support::ProgramTest {
 protected:
  void SetUp() override {
    Record("tape.wav", {disk_}, Recording{});
    WriteFile("silence.wav", MakeWav(WavFormat{}, std::vector<uint8_t>(20000, 128)));
  }
  static bool Says(const ProgramResult& r, const std::string& line) {
    return ("\n" + r.out + r.err).find("\n" + line + "\n") != std::string::npos;
  }

  const std::vector<uint8_t> disk_ = d64::SmallRealDisk();
};

TEST_F(ExitStatusTest, EveryWayARunCanEndHasItsStatus) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* says;
    std::function<void()> prepare = [] {};
  } cases[] = {
      {"every disk proved", {"-I", "tape.wav"}, 0, "CRC checksum OK!"},
      {"no disk found", {"-I", "silence.wav"}, 1, "0 Disk Images extracted"},
      {"a disk whose CRC failed",
       {"-I", "crc.wav"},
       1,
       "CRC Checksum for disk is incorrect - Disk image is corrupted",
       [] {
         Recording r;
         r.damage.wrong_crc = {1};
         Record("crc.wav", {d64::SmallRealDisk()}, r);
       }},
      {"a segment that failed its check byte",
       {"-I", "flip.wav"},
       1,
       "Decoding error: Failed checksum in segment",
       [] {
         Recording r;
         r.damage.flips = {{1, 2, 100, 3}};
         Record("flip.wav", {d64::SmallRealDisk()}, r);
       }},
      {"an illegal image name",
       {"-S:nodir/x", "tape.wav"},
       1,
       "Illegal filename, file not created."},
      {"no sound file named", {}, 2, "Error: No sound file name."},
      {"an unknown option", {"-X", "tape.wav"}, 2, "Usage:"},
      {"a threshold out of range", {"-T99", "tape.wav"}, 2, "Usage:"},
      {"a threshold that is no number", {"-Tabc", "tape.wav"}, 2, "Usage:"},
      {"the sound file not found", {"missing.wav"}, 2, "Error: sound file not found."},
      {"a sound file that is no WAV",
       {"junk.wav"},
       2,
       "ERROR: file not found.",
       [] { WriteFile("junk.wav", std::string("no sound in here")); }},
      {"a sound file that cannot be read",
       {"dir.wav"},
       2,
       "Error: sound file not found.",
       [] { fs::create_directory("dir.wav"); }},
      {"a format it cannot decode",
       {"deep.wav"},
       2,
       "ERROR: Not 8, 16, 24 or 32 bit sample",
       [] {
         WriteFile("deep.wav", MakeWav(WavFormat{1, 1, 44100, 12}, {}));
       }},
      {"a log that cannot be created",
       {"-L:nodir/run.log", "tape.wav"},
       2,
       "Error: Could not create log file"},
      {"an output directory that is not there",
       {"-O:nodir", "tape.wav"},
       2,
       "Error: Could not use output directory nodir"},
      {"several recordings, one with no disk",
       {"-I", "tape.wav", "silence.wav"},
       1,
       "1 Disk Images extracted"},
      {"several recordings, one not found",
       {"-I", "missing.wav", "tape.wav"},
       2,
       "1 Disk Images extracted"},
  };
  for (const Case& c : cases) {
    c.prepare();
    const ProgramResult r = Decode(c.args);
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out << r.err;
    EXPECT_TRUE(Says(r, c.says)) << c.what << "\n" << r.out << r.err;
  }
}

// A disk whose last segment never comes, because the next disk begins or the
// recording ends: it is reported failed, its temporary image is removed, and
// the disk after it is read.
TEST_F(ExitStatusTest, ADiskWhoseLastSegmentNeverComesFailsAndTheNextIsRead) {
  Recording lost;
  lost.damage.dropped = {{1, 3}};
  Record("then.wav", {d64::EmptyDisk("BLANK", "01"), d64::TextDisk(3)}, lost);
  Record("last.wav", {d64::EmptyDisk("BLANK", "01")}, lost);
  for (const char* mode : {"-I", "-A"}) {
    for (const auto& [name, images] : {std::pair{"then.wav", 1}, std::pair{"last.wav", 0}}) {
      const ProgramResult r = Decode({"-I", mode, name});
      const std::string what = std::string(mode) + " " + name + "\n" + r.out;
      EXPECT_EQ(r.status, 1) << what;
      EXPECT_TRUE(Says(r, "Decoding error: Segment 3 never came")) << what;
      EXPECT_EQ(testing_support::CountLines(r.out, "Skipping to the next disk image"), images)
          << what;
      EXPECT_TRUE(Says(r, std::to_string(images) + " Disk Images extracted")) << what;
      EXPECT_EQ(testing_support::CountLines(r.out, "CRC checksum OK!"), images) << what;
      EXPECT_FALSE(fs::exists("temp9876.d64")) << what;
    }
  }
}

TEST_F(ExitStatusTest, AFullDiskIsTheRunTimeErrorAndLeavesNoTemporaryImage) {
  ProgramStart start;
  start.file_size_limit_blocks = 100;  // the image of 171 KiB does not fit
  const ProgramResult r = testing_support::RunProgram(BRINDLEX_PROGRAM, {"-I", "tape.wav"}, start);
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "Runtime error 101\n");
  for (const fs::directory_entry& e : fs::directory_iterator(".")) {
    EXPECT_EQ(e.path().filename().string().find("temp"), std::string::npos) << e.path();
    EXPECT_NE(e.path().extension(), ".D64") << e.path();
  }
}

TEST_F(ExitStatusTest, NamesKeepTheirCaseAndAnExactMatchWins) {
  // Beside tape.wav, a TAPE.WAV with nothing on it: tape.wav is the one read.
  WriteFile("TAPE.WAV", MakeWav(WavFormat{}, std::vector<uint8_t>(20000, 128)));
  const ProgramResult r = Decode({"-S:MyDisk", "-L:run.log", "tape.wav"});
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(testing_support::ReadBytes("MyDisk.D64"), disk_);
  EXPECT_TRUE(fs::exists("run.log"));
  EXPECT_FALSE(fs::exists("RUN.LOG"));
  // The same for the log: an exact match is the one replaced.
  WriteFile("RUN.LOG", std::string("keep"));
  EXPECT_EQ(Decode({"-I", "-L:run.log", "tape.wav"}).status, 0);
  EXPECT_EQ(testing_support::ReadText("RUN.LOG"), "keep");
}

}  // namespace
