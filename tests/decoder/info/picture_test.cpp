// The stored picture, its expansion, and its cells in 64 shades of blue.
#include <gtest/gtest.h>

#include "decoder/info/detail/info_screen.h"

namespace {

using namespace decoder::info;

// The blue level a cell appears in under the blue ramp: its foreground and
// background mixed by how much of the cell the character covers.
double ApparentBlue(uint8_t ch, uint8_t fg, uint8_t bg) {
  const RegisterTable ramp = BlueRamp();
  auto blue = [&](uint8_t colour) { return ramp[3 * platform::kTextColourRegister[colour] + 2]; };
  double cover = 0;
  switch (ch) {
    case 176:
      cover = 0.25;
      break;
    case 177:
      cover = 0.5;
      break;
    case 178:
      cover = 0.75;
      break;
    case 219:
      cover = 1;
      break;
    default:
      break;
  }
  return cover * blue(fg) + (1 - cover) * blue(bg);
}

TEST(ShadeOf, GivesTheTablesCharacterAndColoursOnAFewLevels) {
  struct Row {
    uint8_t b;
    Shade shade;
  };
  const Row rows[] = {
      {0, {' ', 8, 0}},   {1, {' ', 8, 0}},   {2, {' ', 8, 0}},   {3, {176, 8, 0}},
      {6, {219, 8, 0}},   {7, {178, 8, 1}},   {10, {' ', 8, 1}},  {11, {176, 9, 1}},
      {18, {' ', 9, 2}},  {36, {177, 12, 4}}, {58, {' ', 14, 7}}, {62, {219, 15, 7}},
      {63, {219, 15, 7}},
  };
  for (const Row& r : rows) EXPECT_EQ(ShadeOf(r.b), r.shade) << "brightness " << int{r.b};
}

TEST(ShadeOf, MakesEveryLevelFromTwoToSixtyTwoAppearInItsOwnBlue) {
  for (uint8_t b = 2; b <= 62; ++b) {
    const Shade s = ShadeOf(b);
    EXPECT_DOUBLE_EQ(ApparentBlue(s.ch, s.fg, s.bg), b) << "brightness " << int{b};
  }
}

TEST(BlueRamp, LeavesEveryOtherRegisterBlackAndAllRedAndGreenOff) {
  const RegisterTable ramp = BlueRamp();
  int lit = 0;
  for (int reg = 0; reg < 256; ++reg) {
    EXPECT_EQ(ramp[3 * reg], 0);
    EXPECT_EQ(ramp[3 * reg + 1], 0);
    if (ramp[3 * reg + 2] != 0) ++lit;
  }
  EXPECT_EQ(lit, 16);
  EXPECT_EQ(ramp[3 * 63 + 2], 62);  // text colour 15
}

TEST(FadeTable, RisesFromTheDarkestBlueToTheBrightestAndFallsBack) {
  const RegisterTable ramp = BlueRamp();
  auto level = [&](uint8_t colour) { return ramp[3 * platform::kTextColourRegister[colour] + 2]; };
  for (size_t i = 1; i < kFadeTable.size(); ++i) {
    if (i <= 15) {
      EXPECT_GT(level(kFadeTable[i]), level(kFadeTable[i - 1])) << i;
    } else {
      EXPECT_LT(level(kFadeTable[i]), level(kFadeTable[i - 1])) << i;
    }
  }
  EXPECT_EQ(kFadeTable.front(), 0);
  EXPECT_EQ(kFadeTable[15], 15);
}

TEST(ExpandPicture, TakesRunsAndLiteralsAndStopsAtThePicturesSize) {
  const std::vector<uint8_t> stored = {0x83, 7, 2, 'a', 'b', 0x80, 9, 0};
  EXPECT_EQ(ExpandPicture(stored), (std::vector<uint8_t>{7, 7, 7, 'a', 'b'}));

  // 510 runs of 127 bytes are 64770; the last run of 127 is cut to 12.
  std::vector<uint8_t> long_stream;
  for (int i = 0; i < 511; ++i) long_stream.insert(long_stream.end(), {0xFF, 5});
  long_stream.insert(long_stream.end(), {3, 1, 2, 3});
  const std::vector<uint8_t> out = ExpandPicture(long_stream);
  EXPECT_EQ(out.size(), kPictureSize);
  EXPECT_EQ(out.back(), 5);
}

TEST(ExpandPicture, StopsWhereAStreamIsCutShort) {
  EXPECT_EQ(ExpandPicture(std::vector<uint8_t>{4, 1, 2}), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(ExpandPicture(std::vector<uint8_t>{1, 9, 0x85}), (std::vector<uint8_t>{9}));
}

TEST(StoredPicture, IsAnOpenHandOnBlackIn320By200With256Colours) {
  const std::vector<uint8_t> p = ExpandPicture(StoredPicture());
  ASSERT_EQ(p.size(), kPictureSize);
  EXPECT_EQ(std::string(p.begin(), p.begin() + 6), "mhwanh");
  auto msb16 = [&](size_t at) { return p[at] * 256 + p[at + 1]; };
  EXPECT_EQ(msb16(6), 3);
  EXPECT_EQ(msb16(8), 320);
  EXPECT_EQ(msb16(10), 200);
  EXPECT_EQ(msb16(12), 256);
  const CellPicture cells = BuildCellPicture(p);
  // Black at the corners; the palm in the middle is among the brightest.
  EXPECT_EQ(cells.Row(0)[0], (platform::Cell{' ', 0x08}));
  EXPECT_EQ(cells.Row(199)[319], (platform::Cell{' ', 0x08}));
  EXPECT_GE(cells.Row(110)[160].attr >> 4, 5);
}

TEST(BuildCellPicture, ShadesEachPixelByItsColoursMeanLevel) {
  std::vector<uint8_t> p(kPictureSize, 0);
  auto colour = [&](int n, uint8_t r, uint8_t g, uint8_t b) {
    p[kPaletteOffset + 3 * n] = r;
    p[kPaletteOffset + 3 * n + 1] = g;
    p[kPaletteOffset + 3 * n + 2] = b;
  };
  colour(1, 255, 255, 255);  // 63
  colour(2, 120, 0, 0);      // 30 / 3 = 10
  colour(3, 3, 3, 3);        // levels below 4 are 0
  p[kPixelOffset + 5] = 1;
  p[kPixelOffset + 150 * 320 + 7] = 2;
  p[kPixelOffset + 199 * 320 + 319] = 3;
  const CellPicture cells = BuildCellPicture(p);
  EXPECT_EQ(cells.Row(0)[5], (platform::Cell{219, 0x7F}));
  EXPECT_EQ(cells.Row(150)[7], (platform::Cell{' ', 0x18}));
  EXPECT_EQ(cells.halves[1][50 * 320 + 7], cells.Row(150)[7]);
  EXPECT_EQ(cells.Row(199)[319], (platform::Cell{' ', 0x08}));
  // A picture cut short is black where it has no pixels.
  const CellPicture cut = BuildCellPicture(std::span(p).first(kPixelOffset + 6));
  EXPECT_EQ(cut.Row(0)[5], (platform::Cell{219, 0x7F}));
  EXPECT_EQ(cut.Row(150)[7], (platform::Cell{' ', 0x08}));
}

}  // namespace
