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
  p.settings = d.Settings;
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
    "brindlex --help lists every option.",
};

TEST(ParseCommandLine, KeepsTheSoundFileNameAsGiven) {
  const Parsed p = Parse({"tape1.wav"});
  EXPECT_EQ(p.result, CommandLine::kDecode);
  EXPECT_EQ(p.settings.SoundFileName, "tape1.wav");
  EXPECT_EQ(p.settings.SoundFileNames, (std::vector<std::string>{"tape1.wav"}));
  EXPECT_EQ(p.settings.DefaultImageName, "TAPE1.D64");
  EXPECT_EQ(p.settings.ProgramName, "brindlex");
  EXPECT_EQ(p.settings.LogName, decoder::kNoLog);
  EXPECT_FALSE(p.settings.ThresholdGiven);
}

TEST(ParseCommandLine, ReadsThresholdsInAnyPlaceAndRefusesWrongOnes) {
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
      // Out of range or no number: the usage text, not a threshold ignored.
      {{"-T64", "DISK.WAV"}, false, 0},
      {{"-T-1", "DISK.WAV"}, false, 0},
      {{"-T5X", "DISK.WAV"}, false, 0},
      {{"-Tabc", "DISK.WAV"}, false, 0},
      {{"-T", "DISK.WAV"}, false, 0},
      {{"-T$", "DISK.WAV"}, false, 0},
      {{"-T99999999999999", "DISK.WAV"}, false, 0},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.args);
    EXPECT_EQ(p.result, c.given ? CommandLine::kDecode : CommandLine::kEnd) << c.args[0];
    EXPECT_EQ(p.settings.ThresholdGiven, c.given) << c.args[0];
    EXPECT_EQ(p.settings.VolumeThreshold, c.threshold) << c.args[0];
    if (!c.given) {
      EXPECT_EQ(p.screen.front(), "Usage:") << c.args[0];
    }
  }
}

TEST(ParseCommandLine, SetsTheFlagsAndNames) {
  const Parsed p = Parse({"x.wav", "-r", "-95", "-s:MyDisk", "-L:run.log", "-o:Out"});
  EXPECT_TRUE(p.settings.OverwriteImages);
  EXPECT_TRUE(p.settings.LongNames);
  EXPECT_FALSE(p.settings.NameFromLabel);
  EXPECT_EQ(p.settings.ImageName, "MyDisk.D64");
  EXPECT_EQ(p.settings.LogName, "run.log");
  EXPECT_EQ(p.settings.OutputDirectory, "Out");
  EXPECT_EQ(Parse({"--output-dir=a b", "x.wav"}).settings.OutputDirectory, "a b");

  const Parsed label = Parse({"-i", "x.wav"});
  EXPECT_TRUE(label.settings.NameFromLabel);
  EXPECT_TRUE(label.settings.OverwriteImages);

  EXPECT_EQ(Parse({"-S:mydisk.img", "x.wav"}).settings.ImageName, "mydisk.img");
  EXPECT_EQ(Parse({"-S:" + std::string(260, 'n'), "x.wav"}).settings.ImageName,
            std::string(250, 'n') + ".D64");
  // Of two, the one given last wins.
  EXPECT_EQ(Parse({"-S:B", "-S:A", "x.wav"}).settings.ImageName, "A.D64");
  EXPECT_TRUE(Parse({"-raw", "x.wav"}).settings.RawSamples);
  // An option whose name is missing.
  for (const char* option : {"-S:", "-L:", "-O:", "--output-dir="}) {
    EXPECT_EQ(Parse({option, "x.wav"}).result, CommandLine::kEnd) << option;
  }
}

TEST(ParseCommandLine, TurnsRecoveryOnInAnyCaseAndPlace) {
  EXPECT_FALSE(Parse({"x.wav"}).settings.Recover);
  for (const auto& args :
       {std::vector<std::string>{"-A", "x.wav"}, std::vector<std::string>{"x.wav", "!a"},
        std::vector<std::string>{"-i", "-a", "-T3", "x.wav"}}) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.result, CommandLine::kDecode) << args[0];
    EXPECT_TRUE(p.settings.Recover) << args[0];
    EXPECT_EQ(p.settings.SoundFileName, "x.wav") << args[0];
  }
  // Not the option.
  EXPECT_EQ(Parse({"-AA", "x.wav"}).result, CommandLine::kEnd);
}

TEST(ParseCommandLine, KeepsALongFileNameWhole) {
  const Parsed p = Parse({"/home/me/recordings/my_long_tape.wav"});
  EXPECT_EQ(p.settings.SoundFileName, "/home/me/recordings/my_long_tape.wav");
  EXPECT_EQ(p.settings.DefaultImageName, "MY_LONG_.D64");
}

TEST(ParseCommandLine, TakesSeveralRecordingsInTheirOrderAndStandardInputOnce) {
  std::vector<std::string> args = {"c.wav", "-I", "a.wav", "-", "b.wav"};
  for (int i = 0; i < 12; ++i) args.push_back("more" + std::to_string(i) + ".wav");
  const Parsed p = Parse(args);
  EXPECT_EQ(p.result, CommandLine::kDecode);
  ASSERT_EQ(p.settings.SoundFileNames.size(), 16u);  // no limit of ten parameters
  EXPECT_EQ(std::vector<std::string>(p.settings.SoundFileNames.begin(),
                                     p.settings.SoundFileNames.begin() + 4),
            (std::vector<std::string>{"c.wav", "a.wav", "-", "b.wav"}));
  EXPECT_TRUE(p.settings.NameFromLabel);
  EXPECT_EQ(Parse({"-", "-"}).result, CommandLine::kEnd);

  decoder::Settings s = p.settings;
  s.SaveAsName = "first.D64";
  decoder::ChooseRecording(s, "-");
  EXPECT_EQ(s.SoundFileName, "-");
  EXPECT_EQ(s.ImageName, "first.D64");
  EXPECT_EQ(s.DefaultImageName, "givename.d64");  // standard input has no name to offer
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
    EXPECT_EQ(p.screen, expected);
    EXPECT_EQ(p.keys_read, 0);  // nobody reads this screen
  }
}

TEST(ParseCommandLine, ShowsTheUsageTextForAnUnknownOption) {
  for (const auto& args :
       {std::vector<std::string>{"-X", "a.wav"}, std::vector<std::string>{"a.wav", "--verbose"}}) {
    const Parsed p = Parse(args);
    EXPECT_EQ(p.result, CommandLine::kEnd);
    EXPECT_EQ(std::vector<std::string>(p.screen.begin(), p.screen.begin() + kUsage.size()), kUsage);
  }
  // "!" does not start an option that is unknown: it is a file name.
  EXPECT_EQ(Parse({"!x.wav"}).settings.SoundFileName, "!x.wav");
}

TEST(ShowUsage, WaitsForAnAnswerOnlyWhereSomebodyReadsIt) {
  for (bool interactive : {false, true}) {
    testing_support::MemoryHost mh;
    mh.UsePlainMode();
    mh.host.interactive = interactive;
    mh.console.answers = {"", "more"};
    decoder::Decoder d(mh.host);
    d.Settings.ProgramName = "bx";
    decoder::ShowUsage(d);
    EXPECT_EQ(mh.console.lines.size(), kUsage.size());
    EXPECT_EQ(mh.console.lines[3], "   Options in [ square brackets are optional ]");
    EXPECT_EQ(mh.console.answers.size(), interactive ? 1u : 2u);
  }
}

TEST(HelpOrVersion, AnswersWithTheUsageAndEveryOptionOrTheVersion) {
  const std::vector<std::string> program = {"/usr/bin/brindlex"};
  EXPECT_EQ(decoder::HelpOrVersion({"/usr/bin/brindlex", "x.wav"}), std::nullopt);
  EXPECT_EQ(decoder::HelpOrVersion({"/usr/bin/brindlex", "--version"}),
            "brindlex " BRINDLEX_VERSION "\n");
  for (const char* help : {"--help", "-h", "-H"}) {
    const std::optional<std::string> text = decoder::HelpOrVersion({"brindlex", "x.wav", help});
    ASSERT_TRUE(text) << help;
    EXPECT_EQ(text->substr(0, 8), "Usage:\n\n") << help;
    for (const char* option : {"-Tn", "-R", "-I", "-95", "-S:", "-L:", "-A", "-O:DIR",
                               "--output-dir=DIR", "-raw", "-info", "--version", "Exit status"}) {
      EXPECT_NE(text->find(option), std::string::npos) << option;
    }
  }
}

}  // namespace
