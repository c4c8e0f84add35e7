#include <gtest/gtest.h>

#include "decoder/frame/frame.h"
#include "tests/support/memory_host.h"

namespace {

using decoder::CommandLine;

struct Parsed {
  CommandLine result;
  decoder::Settings settings;
  std::vector<std::string> screen;
  int keys_read;
};

Parsed Parse(std::vector<std::string> args) {
  testing_support::MemoryHost mh;
  decoder::Decoder d(mh.host);
  args.insert(args.begin(), "/usr/local/bin/brindlex");
  Parsed p;
  p.result = decoder::ParseCommandLine(d, args);
  p.settings = d.settings;
  for (int row = 1; row <= 10; ++row) p.screen.push_back(mh.Row(row));
  p.keys_read = mh.keyboard.reads_past_end();
  return p;
}

const std::vector<std::string> kUsage = {
    "Usage:",
    "",
    "brindlex [ -Tn -R -I -95 -S:Save as name -L:Log file name ] SOUNDFILE.WAV",
    "         Options in [ square brackets are optional ]",
    "         -A recovers damaged recordings; every image is proved by its CRC",
    "or",
    "",
    "brindlex -info",
};

TEST(ParseCommandLine, TakesTheSoundFileNameInCapitals) {
  const Parsed p = Parse({"tape1.wav"});
  EXPECT_EQ(p.result, CommandLine::kDecode);
  EXPECT_EQ(p.settings.SoundFileName, "TAPE1.WAV");
  EXPECT_EQ(p.settings.DefaultImageName, "TAPE1.D64");
  EXPECT_EQ(p.settings.ProgramName, "brindlex");
  EXPECT_EQ(p.settings.LogName, decoder::kNoLog);
  EXPECT_FALSE(p.settings.ThresholdGiven);
}

TEST(ParseCommandLine, ReadsThresholdsInAnyPlace) {
  struct Case {
    std::vector<std::string> args;
    bool given;
    int threshold;
  } cases[] = {
      {{"-t5", "disk.wav"}, true, 5},
      {{"DISK.WAV", "-T5"}, true, 5},
      {{"!T7", "DISK.WAV"}, true, 7},
      {{"-T$3F", "DISK.WAV"}, true, 63},
      {{"-T0", "DISK.WAV"}, true, 0},
      {{"-T64", "DISK.WAV"}, false, 0},
      {{"-T-1", "DISK.WAV"}, false, 0},
      {{"-T5X", "DISK.WAV"}, false, 0},
      {{"-T", "DISK.WAV"}, false, 0},
      {{"-T$", "DISK.WAV"}, false, 0},
      {{"-T99999999999999", "DISK.WAV"}, false, 0},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, CommandLine::kDecode) << c.args[0];
    EXPECT_EQ(p.settings.ThresholdGiven, c.given) << c.args[0];
    EXPECT_EQ(p.settings.VolumeThreshold, c.threshold) << c.args[0];
  }
}

TEST(ParseCommandLine, SetsTheFlagsAndNames) {
  const Parsed p = Parse({"x.wav", "-r", "-95", "-s:mydisk", "-L:run.log"});
  EXPECT_TRUE(p.settings.OverwriteImages);
  EXPECT_TRUE(p.settings.LongNames);
  EXPECT_FALSE(p.settings.NameFromLabel);
  EXPECT_EQ(p.settings.ImageName, "MYDISK.D64");
  EXPECT_EQ(p.settings.LogName, "RUN.LOG");

  const Parsed label = Parse({"-i", "x.wav"});
  EXPECT_TRUE(label.settings.NameFromLabel);
  EXPECT_TRUE(label.settings.OverwriteImages);

  EXPECT_EQ(Parse({"-S:mydisk.img", "x.wav"}).settings.ImageName, "MYDISK.IMG");
  EXPECT_EQ(Parse({"-S:" + std::string(260, 'n'), "x.wav"}).settings.ImageName,
            std::string(250, 'N') + ".D64");
  // Of two, the one that sorts last wins.
  EXPECT_EQ(Parse({"-S:B", "-S:A", "x.wav"}).settings.ImageName, "B.D64");
}

TEST(ParseCommandLine, TurnsRecoveryOnInAnyCaseAndPlace) {
  EXPECT_FALSE(Parse({"x.wav"}).settings.Recover);
  for (const auto& args :
       {std::vector<std::string>{"-A", "x.wav"}, std::vector<std::string>{"x.wav", "!a"},
        std::vector<std::string>{"-i", "-a", "-T3", "x.wav"}}) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.result, CommandLine::kDecode) << args[0];
    EXPECT_TRUE(p.settings.Recover) << args[0];
    EXPECT_EQ(p.settings.SoundFileName, "X.WAV") << args[0];
  }
  // Not the option: a file name of its own, so two of them.
  EXPECT_EQ(Parse({"-AA", "x.wav"}).result, CommandLine::kEnd);
}

TEST(ParseCommandLine, KeepsALongFileNameWhole) {
  const Parsed p = Parse({"/home/me/recordings/my_long_tape.wav"});
  EXPECT_EQ(p.settings.SoundFileName, "/HOME/ME/RECORDINGS/MY_LONG_TAPE.WAV");
  EXPECT_EQ(p.settings.DefaultImageName, "MY_LONG_.D64");
}

TEST(ParseCommandLine, StartsTheInfoScreenWhateverElseIsGiven) {
  EXPECT_EQ(Parse({"-info"}).result, CommandLine::kShowInfo);
  EXPECT_EQ(Parse({"a.wav", "-R", "-INFO", "b.wav"}).result, CommandLine::kShowInfo);
}

TEST(ParseCommandLine, ShowsTheUsageTextWhenNoSoundFileIsNamed) {
  for (const auto& args : {std::vector<std::string>{}, std::vector<std::string>{"-R", "-T3"}}) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.result, CommandLine::kEnd);
    std::vector<std::string> expected = {"Error: No sound file name."};
    expected.insert(expected.end(), kUsage.begin(), kUsage.end());
    expected.push_back("");
    EXPECT_EQ(p.screen, expected);
    EXPECT_EQ(p.keys_read, 1);
  }
}

TEST(ParseCommandLine, ShowsTheUsageTextForTwoFileNames) {
  // An unknown option is a file name too.
  for (const auto& args :
       {std::vector<std::string>{"a.wav", "b.wav"}, std::vector<std::string>{"-X", "a.wav"}}) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.result, CommandLine::kEnd);
    EXPECT_EQ(std::vector<std::string>(p.screen.begin(), p.screen.begin() + kUsage.size()), kUsage);
    EXPECT_EQ(p.keys_read, 1);
  }
}

TEST(ParseCommandLine, ShowsTheUsageTextForMoreThanTenParameters) {
  std::vector<std::string> args(10, "-R");
  args.push_back("x.wav");
  const Parsed p = Parse(args);
  EXPECT_EQ(p.result, CommandLine::kEnd);
  EXPECT_EQ(p.screen.front(), "Usage:");
  args.pop_back();
  args.back() = "x.wav";
  EXPECT_EQ(Parse(args).result, CommandLine::kDecode);
}

TEST(ShowUsage, InPlainModeWritesItsLinesAndReadsOneAnswer) {
  testing_support::MemoryHost mh;
  mh.UsePlainMode();
  mh.console.answers = {"", "more"};
  decoder::Decoder d(mh.host);
  d.settings.ProgramName = "bx";
  decoder::ShowUsage(d);
  EXPECT_EQ(mh.console.lines.size(), kUsage.size());
  EXPECT_EQ(mh.console.lines[3], "   Options in [ square brackets are optional ]");
  EXPECT_EQ(mh.console.answers.size(), 1u);
}

}  // namespace
