#include <gtest/gtest.h>

#include <filesystem>

#include "decoder/frame/frame.h"
#include "tests/support/memory_host.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MemoryHost;
using testing_support::ReadText;
using testing_support::TempDir;

class OutputTest : public ::testing::Test {
 protected:
  void OpenLog() {
    ASSERT_EQ(d_.Out.LogFile.Create("RUN.LOG"), 0);
    d_.Out.LogOpen = true;
  }
  std::string Log() const { return ReadText("RUN.LOG"); }

  TempDir dir_;
  MemoryHost mh_;
  decoder::Decoder d_{mh_.host};
};

TEST_F(OutputTest, ReportLinesFillTheRowsFromTheTop) {
  OpenLog();
  decoder::ReportLine(d_, "first");
  decoder::ReportLine(d_, "");
  decoder::ReportLine(d_, "third");
  EXPECT_EQ(mh_.Row(1), "first");
  EXPECT_EQ(mh_.Row(2), "");
  EXPECT_EQ(mh_.Row(3), "third");
  EXPECT_EQ(d_.Out.LineRow, 4);
  EXPECT_EQ(Log(), "first\r\n\r\nthird\r\n");
}

TEST_F(OutputTest, OnceRow24IsUsedTheScreenScrollsAndRows24And25StayBlank) {
  for (int i = 1; i <= 26; ++i) decoder::ReportLine(d_, "line " + std::to_string(i));
  EXPECT_EQ(d_.Out.LineRow, 24);
  EXPECT_EQ(mh_.Row(23), "line 26");
  EXPECT_EQ(mh_.Row(22), "line 25");
  EXPECT_EQ(mh_.Row(1), "line 4");
  EXPECT_EQ(mh_.Row(24), "");
  EXPECT_EQ(mh_.Row(25), "");
}

TEST_F(OutputTest, ALongLineWrapsOnScreenAndStaysWholeInTheLog) {
  OpenLog();
  const std::string text = std::string(80, 'a') + "bcd";
  decoder::ReportLine(d_, text);
  EXPECT_EQ(mh_.Row(1), std::string(80, 'a'));
  EXPECT_EQ(mh_.Row(2), "bcd");
  EXPECT_EQ(Log(), text + "\r\n");
}

TEST_F(OutputTest, AShorterLineLeavesTheEndOfAnEarlierOneOnItsRow) {
  decoder::ReportLine(d_, "Decoding segment 100%");
  d_.Out.LineRow = 1;
  decoder::ReportLine(d_, "Short");
  EXPECT_EQ(mh_.Row(1), "Shorting segment 100%");
}

TEST_F(OutputTest, LogLinesGoToTheLogOnly) {
  OpenLog();
  decoder::LogLine(d_, "SYNC type 2 found at 123456");
  EXPECT_EQ(mh_.Row(1), "");
  EXPECT_EQ(Log(), "SYNC type 2 found at 123456\r\n");
}

TEST_F(OutputTest, WithoutALogNothingIsWritten) {
  decoder::ReportLine(d_, "x");
  decoder::LogLine(d_, "y");
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(OutputTest, InPlainModeReportLinesAreLinesOnTheConsole) {
  mh_.UsePlainMode();
  decoder::ReportLine(d_, "one");
  decoder::LogLine(d_, "log only");
  decoder::ConsoleLine(d_, "two");
  EXPECT_EQ(mh_.console.lines, (std::vector<std::string>{"one", "two"}));
}

// The progress bar's row: "Start ", twenty track characters, " End".
std::string Bar(int spinner_at, uint8_t spinner) {
  std::string track(20, '\xb0');
  track[spinner_at - 1] = static_cast<char>(spinner);
  return "Start " + track + " End";
}

TEST_F(OutputTest, TheProgressBarShowsHowFarTheReaderIs) {
  d_.Out.SoundFileSize = 1000;
  struct Case {
    int64_t bytes_read;
    int position;
  } cases[] = {{0, 1}, {49, 1}, {50, 2}, {500, 11}, {999, 20}, {1000, 20}};
  const uint8_t spinner[] = {177, 178, 219, 178, 177, 176};
  int n = 0;
  for (const Case& c : cases) {
    d_.Reader.BytesRead = c.bytes_read;
    mh_.ticks.AdvanceTicks(1);
    decoder::ShowProgress(d_);
    EXPECT_EQ(mh_.screen.RowText(1).substr(48, 30), Bar(c.position, spinner[n++ % 6]))
        << c.bytes_read;
  }
}

TEST_F(OutputTest, TheProgressBarIsRedrawnAtMostOnceATick) {
  d_.Out.SoundFileSize = 100;
  mh_.ticks.AdvanceTicks(1);
  decoder::ShowProgress(d_);
  d_.Reader.BytesRead = 100;
  decoder::ShowProgress(d_);
  EXPECT_EQ(mh_.screen.RowText(1).substr(48, 30), Bar(1, 177));
  mh_.ticks.AdvanceTicks(1);
  decoder::ShowProgress(d_);
  EXPECT_EQ(mh_.screen.RowText(1).substr(48, 30), Bar(20, 178));
}

TEST_F(OutputTest, AnEmptySoundFileShowsTheStartOfTheBar) {
  d_.Out.SoundFileSize = 0;
  mh_.ticks.AdvanceTicks(1);
  decoder::ShowProgress(d_);
  EXPECT_EQ(mh_.screen.RowText(1).substr(48, 30), Bar(1, 177));
}

}  // namespace
