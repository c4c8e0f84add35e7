// The animation's frames: the motion and its keys, the window onto the
// picture, the notice line and its fade.
#include <gtest/gtest.h>

#include <cmath>

#include "decoder/info/detail/info_screen.h"

namespace {

using namespace decoder::info;

TEST(Move, StartsWhereTheSineAndCosineSayAndStaysOnThePicture) {
  Motion m;
  Move(m);
  EXPECT_EQ(m.x, 135);  // sin(0.13) * 120 = 15.6
  EXPECT_EQ(m.y, 149);  // cos(0.004) * 75 = 74.9994
  int min_x = 240, max_x = 0, min_y = 149, max_y = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    Move(m);
    ASSERT_GE(m.x, 0);
    ASSERT_LE(m.x, 240);
    ASSERT_GE(m.y, 0);
    ASSERT_LE(m.y, 149);
    min_x = std::min(min_x, m.x);
    max_x = std::max(max_x, m.x);
    min_y = std::min(min_y, m.y);
    max_y = std::max(max_y, m.y);
  }
  // The whole picture is swept: the integer part is taken towards zero, so
  // the edges are reached to within one cell.
  EXPECT_LE(min_x, 1);
  EXPECT_GE(max_x, 239);
  EXPECT_LE(min_y, 1);
  EXPECT_EQ(max_y, 149);
  // The phases move by their speeds on every frame.
  EXPECT_NEAR(m.x_phase, 0.13 - 20001 * 0.005, 1e-9);
  EXPECT_NEAR(m.y_phase, 20001 * 0.004, 1e-9);
}

TEST(Move, ClampsWhatTheCurvesWouldTakeOffThePicture) {
  Motion m;
  m.x_phase = -std::acos(-1.0) / 2;  // sin = -1: x would be 0, clamped at 0
  m.x_speed = 0;
  m.y_speed = 0;
  Move(m);
  EXPECT_EQ(m.x, 0);
  EXPECT_EQ(m.y, 149);  // cos(0) * 75 + 75 = 150, clamped
}

TEST(Steer, ArrowsAndTheirLettersChangeOneSpeedAndSpaceStopsBoth) {
  struct Row {
    uint8_t key;
    double dx, dy;
  };
  const Row rows[] = {
      {77, 0.0002, 0},  {'M', 0.0002, 0},  {75, -0.0002, 0}, {'K', -0.0002, 0},
      {80, 0, -0.0001}, {'P', 0, -0.0001}, {72, 0, 0.0001},  {'H', 0, 0.0001},
      {'m', 0, 0},      {'A', 0, 0},       {kNoKey, 0, 0},   {27, 0, 0},
  };
  for (const Row& r : rows) {
    Motion m;
    Steer(m, r.key);
    EXPECT_DOUBLE_EQ(m.x_speed, 0.005 + r.dx) << int{r.key};
    EXPECT_DOUBLE_EQ(m.y_speed, 0.004 + r.dy) << int{r.key};
  }
  Motion m;
  Steer(m, ' ');
  EXPECT_EQ(m.x_speed, 0);
  EXPECT_EQ(m.y_speed, 0);
}

class FrameTest : public ::testing::Test {
 protected:
  FrameTest() : screen(platform::TextMode::k80x50), picture(Numbered()) {}

  // Each cell names its place: the character its column, the attribute its row.
  static CellPicture Numbered() {
    CellPicture p;
    for (int half = 0; half < 2; ++half) {
      p.halves[half].resize(CellPicture::kHalfRows * kPictureWidth);
      for (int r = 0; r < CellPicture::kHalfRows; ++r) {
        for (int c = 0; c < kPictureWidth; ++c) {
          p.halves[half][r * kPictureWidth + c] =
              platform::Cell{static_cast<uint8_t>(c), static_cast<uint8_t>(half * 100 + r)};
        }
      }
    }
    return p;
  }

  platform::TextScreen screen;
  CellPicture picture;
  Animation a;
};

TEST_F(FrameTest, DrawsTheWindowOfEightyBy49CellsAtTheMotionsPlace) {
  InfoFrame(screen, picture, a);
  ASSERT_EQ(a.motion.x, 135);
  ASSERT_EQ(a.motion.y, 149);
  for (int line = 1; line <= 49; ++line) {
    EXPECT_EQ(screen.At(1, line), (platform::Cell{135, static_cast<uint8_t>(148 + line)}));
    EXPECT_EQ(screen.At(80, line), (platform::Cell{214, static_cast<uint8_t>(148 + line)}));
  }
}

TEST_F(FrameTest, AKeyActsOnOneFrameOnly) {
  a.last_key = ' ';
  InfoFrame(screen, picture, a);
  EXPECT_EQ(a.last_key, kNoKey);
  EXPECT_EQ(a.motion.x_speed, 0);
  a.last_key = 'M';
  InfoFrame(screen, picture, a);
  InfoFrame(screen, picture, a);
  EXPECT_DOUBLE_EQ(a.motion.x_speed, 0.0002);
}

TEST_F(FrameTest, FadesLineFiftyEvery99FramesAndShowsTheNextLineAfter30Steps) {
  ShowNoticeLine(screen, a);
  EXPECT_EQ(a.notice_line, 1);
  screen.SetRowAttr(50, 0x4E);
  for (int frame = 1; frame <= 98; ++frame) InfoFrame(screen, picture, a);
  EXPECT_EQ(screen.At(1, 50).attr, 0x4E);
  for (size_t step = 0; step < kFadeTable.size(); ++step) {
    for (int frame = 0; frame < 99; ++frame) InfoFrame(screen, picture, a);
    EXPECT_EQ(screen.At(80, 50).attr, kFadeTable[step]) << step;
    if (step + 1 < kFadeTable.size()) {
      EXPECT_EQ(a.notice_line, 1) << step;
    }
  }
  EXPECT_EQ(a.notice_line, 2);
  EXPECT_EQ(screen.RowText(50), CentredNoticeLine(NoticeText()[1]) + " ");
}

TEST(NoticeLine, IsCentredAndCutTo79Characters) {
  EXPECT_EQ(CentredNoticeLine("or"), std::string(39, ' ') + "or" + std::string(38, ' '));
  EXPECT_EQ(CentredNoticeLine("abc"), std::string(39, ' ') + "abc" + std::string(37, ' '));
  EXPECT_EQ(CentredNoticeLine(std::string(80, 'x')), std::string(79, 'x'));
  EXPECT_EQ(CentredNoticeLine(std::string(78, 'x')), " " + std::string(78, 'x'));
}

TEST(NoticeLine, ComesOneAfterTheOtherAndStartsAgainAfterTheNineteenth) {
  platform::TextScreen screen(platform::TextMode::k80x50);
  screen.TextColor(0);
  screen.TextBackground(0);
  Animation a;
  for (int i = 0; i < 20; ++i) {
    ShowNoticeLine(screen, a);
    EXPECT_EQ(screen.RowText(50).substr(0, 79), CentredNoticeLine(NoticeText()[i % 19])) << i;
    EXPECT_EQ(screen.At(40, 50).attr, 0) << "written black on black";
  }
  EXPECT_EQ(a.notice_line, 1);
}

TEST(NoticeText, NamesTheRightsHolderTheLicenceAndWhereToWrite) {
  const auto& text = NoticeText();
  std::string all;
  for (const std::string& line : text) {
    EXPECT_LE(line.size(), 80u) << line;
    EXPECT_FALSE(line.empty());
    all += line + "\n";
  }
  EXPECT_EQ(text[0], "B r i n d l e x   C o p y   1 . 0");
  EXPECT_NE(text[1].find("the Brindlex Copy developers"), std::string::npos);
  EXPECT_NE(all.find("LICENSE"), std::string::npos);
  EXPECT_NE(text[16].find("@example.org"), std::string::npos);
  EXPECT_EQ(text[17], "or");
  EXPECT_NE(text[18].find("@example.org"), std::string::npos);
}

}  // namespace
