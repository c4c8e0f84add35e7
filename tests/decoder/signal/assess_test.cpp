#include <gtest/gtest.h>

#include "decoder/signal/signal.h"
#include "tests/support/recording.h"

namespace {

using decoder::Assessment;
using testing_support::RecordingTest;
using testing_support::Wave;

// Cycles of two lengths, n and m of them, taken in turn while both last.
Wave TwoLengths(int a, int n, int b, int m, uint8_t a_high = 216, uint8_t b_high = 216) {
  Wave w;
  while (n > 0 || m > 0) {
    if (n-- > 0) w.Cycle(a, 40, a_high);
    if (m-- > 0) w.Cycle(b, 40, b_high);
  }
  return w.Cycle(16);
}

class AssessWindowTest : public RecordingTest, public ::testing::Test {
 protected:
  Assessment Window(const Wave& w) {
    Load(w);
    return decoder::AssessWindow(d, 0);
  }
};

TEST_F(AssessWindowTest, FindsTheShortAndTheLongCycleAndTheirPeaks) {
  const Assessment a = Window(TwoLengths(16, 150, 24, 100, 200, 230));
  EXPECT_EQ(a.ShortCycle, 16);
  EXPECT_EQ(a.LongCycle, 24);
  // The value just after each maximum: one frame past the top of the cosine.
  EXPECT_EQ(a.ShortPeak, 194);
  EXPECT_EQ(a.LongPeak, 227);
  EXPECT_EQ(a.VolumeMin, 44);  // (150 x 46 + 100 x 43) / 250, rounded down
  EXPECT_GT(a.VolumeMax, 194);
  EXPECT_LT(a.VolumeMax, 227);
}

TEST_F(AssessWindowTest, KeepsOnlyAPairWhoseLongCycleIsLongerAndAtMostTwiceTheShort) {
  struct Case {
    int a, n, b, m;
    uint8_t short_cycle, long_cycle;
  } cases[] = {
      {16, 150, 40, 100, 0, 0},  // 40 is more than twice 16
      {24, 150, 16, 100, 0, 0},  // the more frequent length must be the shorter
      {17, 100, 16, 100, 0, 0},  // 17 wins the tie, 16 to 18 are cleared, no long cycle is left
      {16, 240, 24, 15, 0, 0},   // a length seen fewer than 16 times is never chosen
      {16, 200, 32, 50, 16, 32},
  };
  for (const Case& c : cases) {
    const Assessment a = Window(TwoLengths(c.a, c.n, c.b, c.m));
    EXPECT_EQ(a.ShortCycle, c.short_cycle) << c.a << "/" << c.b;
    EXPECT_EQ(a.LongCycle, c.long_cycle) << c.a << "/" << c.b;
    if (c.short_cycle == 0) {
      EXPECT_EQ(a.ShortPeak + a.LongPeak, 0);
    }
    decoder::CloseReader(d.Reader);
  }
}

TEST_F(AssessWindowTest, StopsAfter255Cycles) {
  Wave w = TwoLengths(16, 255, 24, 0);
  for (int i = 0; i < 100; ++i) w.Cycle(24);
  const Assessment a = Window(w);
  EXPECT_EQ(a.ShortCycle, 0);  // the long cycles lie beyond the window
  EXPECT_FALSE(d.Reader.SoundEnded);
}

class AssessSoundTest : public RecordingTest, public ::testing::Test {
 protected:
  std::vector<std::string> Lines() { return mh.console.lines; }
};

TEST_F(AssessSoundTest, SilenceFindsNothingAndWarns) {
  mh.UsePlainMode();
  Load(Wave().Silence(50000));
  const Assessment a = decoder::AssessSound(d);
  EXPECT_EQ(a, Assessment{});
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "Warning: Failed to assess max & min peak volumes.",
                         "         If errors are produced, resample and",
                         "         check that sample rate is sufficient.",
                         "Warning: Possible difficulties discovered in differentiating between",
                         "         1 and 0 bits. Check that sample rate is sufficient."}));
  EXPECT_FALSE(d.Reader.SoundEnded);
}

TEST_F(AssessSoundTest, ShowsItsProgressInPlaceAndMovesOnOneRow) {
  Load(TwoLengths(16, 3000, 24, 2000));
  d.Out.LineRow = 5;
  const Assessment a = decoder::AssessSound(d);
  EXPECT_EQ(a.ShortCycle, 16);
  EXPECT_EQ(a.LongCycle, 24);
  EXPECT_EQ(mh.Row(5), "Assessing sound file 100%");
  // The long cycles peak at 213: the warning's two lines follow the progress.
  EXPECT_EQ(mh.Row(6), "Warning: Volume is quite high. Check that the peak");
  EXPECT_EQ(d.Out.LineRow, 8);
}

TEST_F(AssessSoundTest, AFileTooSmallForStepsAssessesItsStart100Times) {
  mh.UsePlainMode();
  Load(Wave().Silence(100));
  decoder::AssessSound(d);
  EXPECT_EQ(d.Out.SoundFileSize / 101, 0);
  EXPECT_FALSE(d.Reader.SoundEnded);
}

TEST(ReportAssessmentWarnings, ChoosesTheWarningsByTheFigures) {
  struct Case {
    uint8_t vmax, vmin, short_cycle, long_cycle, long_peak;
    std::vector<std::string> warnings;  // the first line of each
  } cases[] = {
      {200, 60, 16, 24, 150, {}},
      {240, 60, 16, 24, 150, {"Warning: Sampling volume is high. If errors are"}},
      {200, 129, 16, 24, 150, {"Warning: Sampling volume is high. If errors are"}},
      // The three after the first are tested each on its own.
      {120,
       110,
       16,
       24,
       150,
       {"Warning: Sampling volume is low. If errors are",
        "Warning: Minumum-Maximum volume difference is low. If errors are"}},
      {235,
       220,
       16,
       24,
       150,
       {"Warning: Sampling volume is high. If errors are",
        "Warning: Minumum-Maximum volume difference is low. If errors are"}},
      {100, 100, 16, 24, 150, {"Warning: Failed to assess max & min peak volumes."}},
      {200,
       60,
       16,
       20,
       150,
       {"Warning: Possible difficulties discovered in differentiating between"}},
      {200,
       60,
       16,
       18,
       150,
       {"Warning: Possible difficulties discovered in differentiating between"}},
      {200, 60, 16, 24, 211, {"Warning: Volume is quite high. Check that the peak"}},
  };
  for (const Case& c : cases) {
    testing_support::MemoryHost mh;
    mh.UsePlainMode();
    decoder::Decoder d(mh.host);
    Assessment a;
    a.VolumeMax = c.vmax;
    a.VolumeMin = c.vmin;
    a.ShortCycle = c.short_cycle;
    a.LongCycle = c.long_cycle;
    a.LongPeak = c.long_peak;
    decoder::ReportAssessmentWarnings(d, a);
    std::vector<std::string> firsts;
    for (const std::string& line : mh.console.lines) {
      if (line.rfind("Warning: ", 0) == 0)
        firsts.push_back(line);
      else
        EXPECT_EQ(line.substr(0, 9), "         ");  // a second line starts with nine spaces
    }
    EXPECT_EQ(firsts, c.warnings) << int(c.vmax) << " " << int(c.vmin);
  }
}

TEST(DeriveThresholds, SplitsBetweenTheTwoLengths) {
  Assessment a;
  a.ShortCycle = 16;
  a.LongCycle = 24;
  const decoder::Thresholds t = decoder::DeriveThresholds(a);
  EXPECT_EQ(t.SplitLength, 20);
  EXPECT_EQ(t.HalfGap, 4);
  EXPECT_NEAR(t.DoubtMargin, 1.176, 0.001);
  a.ShortCycle = 10;
  a.LongCycle = 44;  // a gap of 34: the margin is exactly 5
  EXPECT_EQ(decoder::DeriveThresholds(a).DoubtMargin, 5.0);
  a.LongCycle = 27;  // a gap of 17: exactly 2.5
  EXPECT_EQ(decoder::DeriveThresholds(a).DoubtMargin, 2.5);
  EXPECT_EQ(decoder::DeriveThresholds(Assessment{}).SplitLength, 0);
}

}  // namespace
