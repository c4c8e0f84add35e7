// The driver's run over scripted stages: what it reports and in which order.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

#include "decoder/frame/frame.h"
#include "tests/support/memory_host.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MemoryHost;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteFile;
using Lines = std::vector<std::string>;

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mh_.UsePlainMode();
    sound_.resize(5000);
    for (size_t i = 0; i < sound_.size(); ++i) sound_[i] = static_cast<uint8_t>(i % 251);
    WriteFile("tape.raw", sound_);
    stages_.CheckSoundFormat = [this](const std::string& name) {
      calls_.push_back("CheckSoundFormat " + name);
      return sound_format_result_;
    };
    stages_.AssessSound = [this] { calls_.push_back("AssessSound"); };
    stages_.DeriveThresholds = [this] { calls_.push_back("DeriveThresholds"); };
    stages_.FindSync = [this](decoder::SyncType type) {
      return Next(syncs_, "FindSync " + std::to_string(static_cast<int>(type)), "sync lost");
    };
    stages_.ReadHeader = [this] {
      return Next(headers_, "ReadHeader", "Error whilst reading header");
    };
    stages_.DecodeSegment = [this] {
      return Next(segments_, "DecodeSegment", "Failed checksum in segment");
    };
    stages_.NameImageFile = [this] {
      calls_.push_back("NameImageFile " + d_.Settings.ImageName + " " +
                       d_.Settings.DefaultImageName);
      if (!name_ok_) d_.Run.ErrorText = "Illegal filename, file not created.";
      d_.Run.ImageFileOpen = name_ok_;
      return name_ok_;
    };
    stages_.ExpandSegment = [this](uint8_t segment, uint32_t& crc) {
      calls_.push_back("ExpandSegment " + std::to_string(segment));
      const int r = expansions_.empty() ? 2 : expansions_.front();
      if (!expansions_.empty()) expansions_.pop_front();
      if (r == 1) crc = 0xC0FFEE;
      return static_cast<decoder::Expansion>(r);
    };
    stages_.CheckImageCrc = [this](uint32_t crc) {
      calls_.push_back("CheckImageCrc " + std::to_string(crc));
      // The check reads the image through the same reader.
      WriteFile("image.d64", std::vector<uint8_t>(10, 0));
      EXPECT_TRUE(decoder::OpenReader(d_.Reader, "IMAGE.D64"));
      while (!d_.Reader.SoundEnded) decoder::ReadByte(d_.Reader);
      decoder::CloseReader(d_.Reader);
      const bool ok = crc_verdicts_.empty() || crc_verdicts_.front();
      if (!crc_verdicts_.empty()) crc_verdicts_.pop_front();
      return ok;
    };
    stages_.ShowInfoScreen = [this] {
      calls_.push_back("ShowInfoScreen");
      mh_.screen.SetMode(platform::TextMode::k80x50);
    };
  }

  // A scripted stage: each call reads a byte of the recording, takes the next
  // result, and ends the recording when the script is used up.
  bool Next(std::deque<bool>& script, const std::string& call, const char* error) {
    calls_.push_back(call);
    bytes_seen_.push_back(decoder::ReadByte(d_.Reader));
    if (script.empty()) {
      while (!d_.Reader.SoundEnded) decoder::ReadByte(d_.Reader);
      d_.Run.ErrorText = "End of file";
      return false;
    }
    const bool ok = script.front();
    script.pop_front();
    if (!ok) d_.Run.ErrorText = error;
    return ok;
  }

  // One segment that decodes: sync, header, sync, data.
  void GoodSegment() {
    for (bool ok : {true, true}) syncs_.push_back(ok);
    headers_.push_back(true);
    segments_.push_back(true);
  }

  int Run(Lines args) {
    args.insert(args.begin(), "brindlex");
    return decoder::RunDecoder(d_, stages_, args);
  }

  const Lines& lines() const { return mh_.console.lines; }
  // The plain lines as the log holds them.
  std::string LinesAsLog() const {
    std::string log;
    for (const std::string& line : lines()) log += line + "\r\n";
    return log;
  }
  Lines Summary() const {
    return {"Using volume treshold: 0", "Current (save) directory:" + platform::CurrentDirectory(),
            "Using short (DOS) filenames (use the -95 option for long WIN95 names)"};
  }
  bool Alerted() const { return !mh_.speaker.events().empty(); }
  size_t Count(const std::string& line) const {
    return std::count(lines().begin(), lines().end(), line);
  }

  TempDir dir_;
  MemoryHost mh_;
  decoder::Decoder d_{mh_.host};
  decoder::Stages stages_;
  std::vector<uint8_t> sound_;
  uint32_t sound_format_result_ = 44100;
  std::deque<bool> syncs_, headers_, segments_;
  std::deque<int> expansions_;
  std::deque<bool> crc_verdicts_;  // true when none are left
  bool name_ok_ = true;
  Lines calls_;
  std::vector<uint8_t> bytes_seen_;
};

TEST_F(DriverTest, ARecordingWithoutASyncMarkEndsWithNoImages) {
  EXPECT_EQ(Run({"tape.raw"}), decoder::kStatusFailed);
  Lines expected = {"tape.raw"};
  for (const std::string& line : Summary()) expected.push_back(line);
  for (const char* line :
       {"Press Q to quit anytime.", "Processing file: tape.raw", "Seeking for disk image file...",
        "End of file", "0 Disk Images extracted", "Press enter to exit."}) {
    expected.push_back(line);
  }
  EXPECT_EQ(lines(), expected);
  EXPECT_TRUE(Alerted());  // the whole recording was read
  // Not a WAV name: no header check, and decoding starts at byte 0.
  EXPECT_EQ(calls_, (Lines{"AssessSound", "DeriveThresholds", "FindSync 2"}));
  EXPECT_EQ(bytes_seen_.front(), sound_[0]);
}

TEST_F(DriverTest, ThePlainOutputIsTheLogLineForLine) {
  ASSERT_EQ(Run({"tape.raw", "-L:run.log"}), decoder::kStatusFailed);
  EXPECT_EQ(ReadText("run.log"), LinesAsLog());
  EXPECT_EQ(Count("Output recorded to log: run.log"), 1u);
}

TEST_F(DriverTest, AWavNameHasItsHeaderCheckedAndARefusalEndsAtOnce) {
  WriteFile("tape.wav", sound_);
  sound_format_result_ = 0;
  EXPECT_EQ(Run({"tape.wav"}), decoder::kStatusUnusable);
  EXPECT_EQ(calls_, (Lines{"CheckSoundFormat tape.wav"}));
  EXPECT_EQ(lines(), (Lines{"tape.wav"}));
  EXPECT_FALSE(Alerted());
}

TEST_F(DriverTest, AMissingSoundFileEndsTheRunWithoutTheAlert) {
  EXPECT_EQ(Run({"missing.wav"}), decoder::kStatusUnusable);
  EXPECT_EQ(lines(), (Lines{"Loading was unsuccessful.", "Error: sound file not found.",
                            "0 Disk Images extracted", "Press enter to exit."}));
  EXPECT_FALSE(Alerted());
  EXPECT_TRUE(calls_.empty());
}

TEST_F(DriverTest, ALogThatCannotBeCreatedEndsTheProgram) {
  EXPECT_EQ(Run({"tape.raw", "-L:nodir/run.log"}), decoder::kStatusUnusable);
  EXPECT_EQ(lines(), (Lines{"Error: Could not create log file"}));
}

TEST_F(DriverTest, TheSummaryNamesEveryOptionInForce) {
  ASSERT_EQ(Run({"tape.raw", "-T5", "-S:mine", "-95", "-R", "-L:x.log"}), decoder::kStatusFailed);
  const Lines expected = {"tape.raw",
                          "Using volume treshold: 5",
                          "If loading persistently fails, try volume treshold 0.",
                          "Using D64 name mine.D64",
                          "Current (save) directory:" + platform::CurrentDirectory(),
                          "Using long (Windows 95/98) filenames",
                          "Overwriting existing D64 files",
                          "Output recorded to log: x.log",
                          "Press Q to quit anytime."};
  EXPECT_EQ(Lines(lines().begin(), lines().begin() + 9), expected);
}

TEST_F(DriverTest, TheSummarySaysRecoveryIsOnAndWhoseThresholdCounts) {
  ASSERT_EQ(Run({"tape.raw", "-A"}), decoder::kStatusFailed);
  EXPECT_EQ(
      Lines(lines().begin() + 1, lines().begin() + 3),
      (Lines{"Using volume treshold: 0", "Recovery mode (-A): damaged recordings are repaired"}));
  mh_.console.lines.clear();
  ASSERT_EQ(Run({"tape.raw", "-A", "-T3"}), decoder::kStatusFailed);
  EXPECT_EQ(
      Lines(lines().begin() + 1, lines().begin() + 4),
      (Lines{"Using volume treshold: 3", "If loading persistently fails, try volume treshold 0.",
             "Recovery mode (-A): it chooses its own threshold, not -T"}));
}

TEST_F(DriverTest, WithLabelNamingTheSaveAsNameIsNotMentioned) {
  ASSERT_EQ(Run({"-I", "-S:mine", "tape.raw"}), decoder::kStatusFailed);
  EXPECT_EQ(Count("Using D64 name mine.D64"), 0u);  // the label names the image
  EXPECT_EQ(Count("Naming D64 images using disk names"), 1u);
  EXPECT_EQ(Count("Overwriting existing D64 files"), 1u);
}

TEST_F(DriverTest, ADiskIsNamedOnItsFirstSegmentAndCountedWhenComplete) {
  for (int i = 0; i < 3; ++i) GoodSegment();
  expansions_ = {2, 2, 1};
  ASSERT_EQ(Run({"tape.raw", "-S:first"}), decoder::kStatusProved);
  EXPECT_EQ(d_.Run.DiskCount, 1);
  EXPECT_EQ(Count("Segment 1 decoded succesfully."), 1u);
  EXPECT_EQ(Count("Segment 3 decoded succesfully."), 1u);
  EXPECT_EQ(Count("Seeking for the next segment..."), 2u);
  EXPECT_EQ(Count("All Segments Decoded"), 1u);
  EXPECT_EQ(Count("Checking disk image checksum..."), 1u);
  EXPECT_EQ(Count("1 Disk Images extracted"), 1u);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "NameImageFile first.D64 TAPE.D64"), 1);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "CheckImageCrc " + std::to_string(0xC0FFEE)),
            1);
}

TEST_F(DriverTest, AfterTheImageCheckDecodingGoesOnWhereItWas) {
  for (int i = 0; i < 3; ++i) GoodSegment();
  expansions_ = {2, 2, 1};
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusProved);
  // Each scripted stage reads one byte: twelve before the check, the next after.
  ASSERT_GE(bytes_seen_.size(), 13u);
  for (size_t i = 0; i < 13; ++i) EXPECT_EQ(bytes_seen_[i], sound_[i]) << i;
}

TEST_F(DriverTest, TwoDisksOnOneTape) {
  for (int i = 0; i < 6; ++i) GoodSegment();
  expansions_ = {2, 2, 1, 2, 2, 1};
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusProved);
  EXPECT_EQ(Count("2 Disk Images extracted"), 1u);
  EXPECT_EQ(Count("Seeking for disk image file..."), 3u);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "NameImageFile  TAPE.D64"), 1);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "NameImageFile  givename.d64"), 1);
}

TEST_F(DriverTest, AThirdSegmentThatLeavesTheImageShortAbandonsTheDisk) {
  for (int i = 0; i < 3; ++i) GoodSegment();
  expansions_ = {2, 2, 2};
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusFailed);
  EXPECT_EQ(Count("Seeking for the next segment..."), 3u);
  EXPECT_EQ(Count("Seeking for disk image file..."), 2u);  // the counter wrapped
  EXPECT_EQ(d_.Run.DiskCount, 0);
  EXPECT_FALSE(d_.Run.ImageFileOpen);
}

TEST_F(DriverTest, AChecksumFailureOnTheSecondSegmentStartsANewDisk) {
  GoodSegment();
  syncs_.insert(syncs_.end(), {true, true});
  headers_.push_back(true);
  segments_.push_back(false);
  GoodSegment();
  expansions_ = {2, 2};
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusFailed);
  const auto at =
      std::find(lines().begin(), lines().end(), "Decoding error: Failed checksum in segment");
  ASSERT_NE(at, lines().end());
  EXPECT_EQ(*(at + 1), "Skipping to the next disk image");
  EXPECT_EQ(*(at + 2), "");
  EXPECT_EQ(*(at + 3), "Seeking for disk image file...");
  EXPECT_EQ(d_.Run.DiskCount, 0);
  EXPECT_EQ(std::count_if(calls_.begin(), calls_.end(),
                          [](const std::string& c) { return c.rfind("NameImageFile", 0) == 0; }),
            2);
}

TEST_F(DriverTest, HeaderAndSyncErrorsAreReportedAndTheSearchGoesOn) {
  syncs_ = {false, true, true, false};
  headers_ = {false, true};
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusFailed);
  EXPECT_EQ(Count("sync lost"), 2u);
  EXPECT_EQ(Count("Error whilst reading header"), 1u);
  EXPECT_EQ(Count("Seeking for disk image file..."), 4u);
}

TEST_F(DriverTest, ARefusedImageNameEndsTheRun) {
  GoodSegment();
  GoodSegment();
  name_ok_ = false;
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusFailed);
  EXPECT_EQ(Count("Illegal filename, file not created."), 1u);
  EXPECT_EQ(Count("0 Disk Images extracted"), 1u);
  EXPECT_FALSE(Alerted());  // stopped before the end of the recording
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "ExpandSegment 0"), 0);
}

TEST_F(DriverTest, ADecompressionErrorEndsTheRun) {
  GoodSegment();
  GoodSegment();
  expansions_ = {3};
  ASSERT_EQ(Run({"tape.raw"}), decoder::kStatusFailed);
  EXPECT_EQ(Count("Decompression error"), 1u);
  EXPECT_TRUE(d_.Run.StopRequested);
  EXPECT_EQ(Count("Segment 2 decoded succesfully."), 0u);
}

TEST_F(DriverTest, TheExitStatusSaysWhetherEveryDiskFoundWasProved) {
  struct Case {
    const char* what;
    int disks;  // disks of three good segments, each expanded
    std::deque<bool> crc_verdicts;
    bool header_error_first = false;
    bool cut_after_one_segment = false;
    int status;
  } cases[] = {
      {"no disk", 0, {}, false, false, decoder::kStatusFailed},
      {"one disk proved", 1, {true}, false, false, decoder::kStatusProved},
      {"two disks proved", 2, {true, true}, false, false, decoder::kStatusProved},
      {"the second disk's CRC failed", 2, {true, false}, false, false, decoder::kStatusFailed},
      {"a header that failed before a disk", 1, {true}, true, false, decoder::kStatusFailed},
      {"a disk the recording cut off", 1, {true}, false, true, decoder::kStatusFailed},
  };
  for (const Case& c : cases) {
    d_.Settings = decoder::Settings{};
    syncs_.clear();
    headers_.clear();
    segments_.clear();
    expansions_.clear();
    if (c.header_error_first) {
      syncs_.push_back(true);
      headers_.push_back(false);
    }
    for (int disk = 0; disk < c.disks; ++disk) {
      for (int i = 0; i < 3; ++i) GoodSegment();
      expansions_.insert(expansions_.end(), {2, 2, 1});
    }
    if (c.cut_after_one_segment) {
      GoodSegment();
      expansions_.push_back(2);
    }
    crc_verdicts_ = c.crc_verdicts;
    EXPECT_EQ(Run({"-S:disk", "tape.raw"}), c.status) << c.what;
  }
}

TEST_F(DriverTest, SeveralRecordingsAreDecodedInTurnAndTheWorstStatusCounts) {
  WriteFile("second.raw", sound_);
  for (int i = 0; i < 3; ++i) GoodSegment();
  expansions_ = {2, 2, 1};
  EXPECT_EQ(Run({"-L:run.log", "tape.raw", "-S:mine", "second.raw"}), decoder::kStatusFailed);
  // Each recording as a run of its own: its summary, its count, its first
  // image named by -S:; one log for the whole run.
  EXPECT_EQ(Count("Processing file: tape.raw"), 1u);
  EXPECT_EQ(Count("Processing file: second.raw"), 1u);
  EXPECT_EQ(Count("Using D64 name mine.D64"), 2u);
  EXPECT_EQ(Count("1 Disk Images extracted"), 1u);
  EXPECT_EQ(Count("0 Disk Images extracted"), 1u);
  EXPECT_EQ(std::count(calls_.begin(), calls_.end(), "AssessSound"), 2);
  EXPECT_EQ(ReadText("run.log"), LinesAsLog());

  // A recording that cannot be used does not stop the next one.
  mh_.console.lines.clear();
  d_.Settings = decoder::Settings{};
  for (int i = 0; i < 3; ++i) GoodSegment();
  expansions_ = {2, 2, 1};
  EXPECT_EQ(Run({"missing.raw", "tape.raw"}), decoder::kStatusUnusable);
  EXPECT_EQ(Count("Error: sound file not found."), 1u);
  EXPECT_EQ(Count("1 Disk Images extracted"), 1u);
}

TEST_F(DriverTest, TheEndWaitsForEnterOnlyWhereSomebodyReadsTheScreen) {
  mh_.console.answers = {"typed"};
  Run({"tape.raw"});
  EXPECT_EQ(mh_.console.answers.size(), 1u);  // in a pipe nothing is asked
  mh_.host.interactive = true;
  Run({"tape.raw"});
  EXPECT_TRUE(mh_.console.answers.empty());
}

TEST_F(DriverTest, AnOutputDirectoryTakesTheImagesAndTheLog) {
  std::filesystem::create_directory("out");
  for (int i = 0; i < 3; ++i) GoodSegment();
  expansions_ = {2, 2, 1};
  const std::string here = platform::CurrentDirectory();
  stages_.NameImageFile = [this] {
    // Names without a directory are made in the output directory.
    WriteFile(d_.Settings.ImageName, std::vector<uint8_t>(4, 0));
    d_.Run.ImageFileOpen = true;
    return true;
  };
  EXPECT_EQ(Run({"-O:out", "-L:run.log", "-S:mine", "tape.raw"}), decoder::kStatusProved);
  EXPECT_EQ(Count("Current (save) directory:" + here + "/out"), 1u);
  EXPECT_EQ(Count("Processing file: " + here + "/tape.raw"), 1u);
  EXPECT_TRUE(std::filesystem::exists("out/run.log"));
  EXPECT_TRUE(std::filesystem::exists("out/mine.D64"));
  EXPECT_EQ(platform::CurrentDirectory(), here);  // and back afterwards

  mh_.console.lines.clear();
  EXPECT_EQ(Run({"--output-dir=missing", "tape.raw"}), decoder::kStatusUnusable);
  EXPECT_EQ(lines(), (Lines{"Error: Could not use output directory missing"}));
}

TEST_F(DriverTest, TheInfoScreenRunsInsteadOfDecoding) {
  EXPECT_EQ(Run({"tape.raw", "-info"}), 0);
  EXPECT_EQ(calls_, (Lines{"ShowInfoScreen"}));
  EXPECT_EQ(mh_.screen.mode(), platform::TextMode::k80x25);
  EXPECT_TRUE(lines().empty());
}

TEST(DriverScreen, DrawsLightBlueOnDarkBlueAndClearsAtTheEnd) {
  TempDir dir;
  WriteFile("tape.raw", std::vector<uint8_t>(100, 128));
  MemoryHost mh;
  decoder::Decoder d(mh.host);
  decoder::Stages stages;
  stages.AssessSound = stages.DeriveThresholds = [] {};
  mh.host.interactive = true;  // somebody reads the screen
  stages.FindSync = [&](decoder::SyncType) {
    // What the screen shows while the recording is read.
    EXPECT_EQ(mh.screen.ColourRegister(0), (platform::Rgb6{0, 3, 38}));
    EXPECT_EQ(mh.screen.TextAttr() & 0x0F, 9);
    EXPECT_FALSE(mh.screen.CursorVisible());
    EXPECT_EQ(mh.Row(1), "tape.raw");
    d.Reader.SoundEnded = true;
    d.Run.ErrorText = "End of file";
    return false;
  };
  ASSERT_EQ(decoder::RunDecoder(d, stages, {"brindlex", "tape.raw"}), decoder::kStatusFailed);
  EXPECT_EQ(mh.keyboard.reads_past_end(), 1);  // the wait for Enter
  EXPECT_TRUE(mh.screen.CursorVisible());
  EXPECT_EQ(mh.screen.ColourRegister(0), (platform::Rgb6{0, 0, 0}));
  EXPECT_EQ(mh.Row(1), "");
}

TEST(CheckUserInterrupt, EscOrQStopsOnTheTwoThousandthCall) {
  struct Case {
    uint8_t key;
    bool stops;
  } cases[] = {{27, true}, {'q', true}, {'Q', true}, {'x', false}, {0, false}};
  for (const Case& c : cases) {
    MemoryHost mh;
    decoder::Decoder d(mh.host);
    mh.keyboard.Press(c.key);
    for (int i = 0; i < 1999; ++i) decoder::CheckUserInterrupt(d);
    EXPECT_FALSE(mh.keyboard.Exhausted());
    decoder::CheckUserInterrupt(d);
    EXPECT_TRUE(mh.keyboard.Exhausted()) << int(c.key);
    EXPECT_EQ(d.Run.StopRequested, c.stops) << int(c.key);
    EXPECT_EQ(d.Run.ErrorText, c.stops ? "User interrupt" : "Unknown error");
  }
}

}  // namespace
