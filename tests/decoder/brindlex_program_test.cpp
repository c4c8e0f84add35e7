// The brindlex program itself, run as a user runs it with no terminal: plain
// lines on standard output, nobody at the keyboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/program.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MakeWav;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WavSpec;
using testing_support::WriteFile;

// Runs brindlex with nothing to read on its standard input.
testing_support::ProgramResult RunBrindlex(const std::vector<std::string>& args) {
  return testing_support::RunProgram(BRINDLEX_PROGRAM, args);
}

TEST(BrindlexProgram, WithoutArgumentsShowsTheUsageText) {
  TempDir dir;
  const auto r = RunBrindlex({});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.substr(0, 35), "Error: No sound file name.\nUsage:\n\n");
  EXPECT_NE(r.out.find("brindlex -info\n"), std::string::npos);
}

TEST(BrindlexProgram, InfoWithNoTerminalPrintsTheNineteenNoticeLines) {
  TempDir dir;
  const auto r = RunBrindlex({"-info"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 19);
  EXPECT_EQ(r.out.substr(0, 34), "B r i n d l e x   C o p y   1 . 0\n");
  EXPECT_NE(r.out.find("\nor\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(BrindlexProgram, RunsToTheEndWithNobodyAtTheKeyboard) {
  TempDir dir;
  WriteFile("tape.wav", MakeWav(WavSpec{1, 2, 44100, 16}, std::vector<uint8_t>(4000, 0)));
  const auto r = RunBrindlex({"-I", "-L:run.log", "TAPE.WAV"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, testing_support::WithoutCarriageReturns(ReadText("RUN.LOG")));
  EXPECT_NE(r.out.find("Channels:2 (Stereo)\n"), std::string::npos);
  EXPECT_NE(r.out.find("Naming D64 images using disk names\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n0 Disk Images extracted\nPress enter to exit.\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
}

TEST(BrindlexProgram, ARefusedRecordingEndsWithItsReport) {
  TempDir dir;
  WriteFile("tape.wav", MakeWav(WavSpec{1, 1, 44100, 24}, {}));
  const auto r = RunBrindlex({"tape.wav"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "TAPE.WAV\nFormat:PCM\nERROR: Not 8 or 16 bit sample\nBits:24\nRate:44100\n"
            "Channels:1 (Mono)\n");
}

TEST(BrindlexProgram, AFailingLogWriteIsTheRunTimeErrorStop) {
  TempDir dir;
  WriteFile("tape.raw", std::vector<uint8_t>(100, 128));
  const auto r = RunBrindlex({"tape.raw", "-L:/dev/full"});
  EXPECT_EQ(r.status, 101);
  EXPECT_EQ(r.err, "Runtime error 101\n");
}

}  // namespace
