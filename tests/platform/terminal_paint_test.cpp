#include "platform/terminal_paint.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

namespace {

using platform::Cell;
using platform::ScreenPainter;
using platform::TextScreen;

size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(ScreenPainter, DrawsCellsInTheColoursOfTheirRegisters) {
  TextScreen s;
  const uint8_t dark_blue[] = {0, 3, 38};
  s.SetColourRegisters(0, dark_blue);
  s.TextColor(9);
  s.Write("A\xb0");
  ScreenPainter painter;
  const std::string out = painter.Paint(s.Image(), 80, 25);
  EXPECT_NE(out.find("\x1b[2J"), std::string::npos);
  // Light blue on dark blue: register 57 on register 0, in 8-bit levels.
  EXPECT_NE(out.find("38;2;85;85;255;48;2;0;12;154mA\u2591"), std::string::npos);
}

TEST(ScreenPainter, RedrawsOnlyWhatChanged) {
  TextScreen s;
  s.Write("hello");
  ScreenPainter painter;
  painter.Paint(s.Image(), 80, 25);
  EXPECT_EQ(painter.Paint(s.Image(), 80, 25), "");
  s.GotoXY(2, 1);
  s.Write("a");
  const std::string out = painter.Paint(s.Image(), 80, 25);
  EXPECT_EQ(out.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(out.find("\x1b[1;2H"), std::string::npos);
  EXPECT_EQ(Count(out, "a"), 1u);
  EXPECT_EQ(out.find("llo"), std::string::npos);
}

TEST(ScreenPainter, ARegisterChangeRedrawsTheCellsInThatColour) {
  TextScreen s;
  s.Write("x");
  ScreenPainter painter;
  painter.Paint(s.Image(), 80, 25);
  const uint8_t red[] = {63, 0, 0};
  s.SetColourRegisters(7, red);  // text colour 7, the default foreground
  const std::string out = painter.Paint(s.Image(), 80, 25);
  EXPECT_EQ(Count(out, "38;2;255;0;0"), 1u);
  EXPECT_EQ(Count(out, "x"), 1u);
}

TEST(ScreenPainter, CutsTheScreenToASmallTerminal) {
  TextScreen s;
  s.GotoXY(1, 25);
  s.Write("last row");
  ScreenPainter painter;
  const std::string out = painter.Paint(s.Image(), 40, 10);
  EXPECT_EQ(out.find("last row"), std::string::npos);
  EXPECT_EQ(out.find("\x1b[11;"), std::string::npos);
}

TEST(ScreenPainter, ShowsTheCursorOnlyWhenItIsOn) {
  TextScreen s;
  s.GotoXY(3, 4);
  ScreenPainter painter;
  EXPECT_NE(painter.Paint(s.Image(), 80, 25).find("\x1b[4;3H\x1b[3 q\x1b[?25h"), std::string::npos);
  s.SetCursorType(32 | 15, 16);
  EXPECT_EQ(painter.Paint(s.Image(), 80, 25).find("\x1b[?25h"), std::string::npos);
}

TEST(ScreenPainter, DrawsARunOfOneColourWithOneColourChange) {
  TextScreen s;
  s.TextColor(14);
  s.Write(std::string(80, '\xb1'));
  ScreenPainter painter;
  const std::string out = painter.Paint(s.Image(), 80, 25);
  EXPECT_EQ(Count(out, "38;2"), 1u);
  EXPECT_EQ(Count(out, "\u2592"), 80u);
}

// An 80x50 screen whose first cell is white over a blue one, with a notice
// on its last line.
platform::ScreenImage FiftyRows() {
  TextScreen s(platform::TextMode::k80x50);
  s.PutCells(1, 1, std::vector<Cell>{{219, 0x0F}});
  s.PutCells(1, 2, std::vector<Cell>{{' ', 0x10}});
  s.PutCells(1, 3, std::vector<Cell>{{177, 0x0F}});  // half white on black
  s.PutCells(1, 49, std::vector<Cell>{{219, 0x0F}});
  s.GotoXY(1, 50);
  s.Write("notice");
  return s.Image();
}

TEST(LayOut, ShowsFiftyRowsInHalfBlocksWithTheLastRowAsTextBelowThem) {
  const platform::GlyphGrid grid = platform::LayOut(FiftyRows(), 100, 30);
  ASSERT_EQ(grid.columns, 80);
  ASSERT_EQ(grid.rows, 26);
  EXPECT_EQ(grid.At(0, 0), (platform::Glyph{U'\u2580', 0xFFFFFF, 0x0000AA, false}));
  EXPECT_EQ(grid.At(0, 1), (platform::Glyph{U'\u2580', 0x828282, 0x000000, false}));
  EXPECT_EQ(grid.At(1, 1), (platform::Glyph{U' ', 0, 0, false}));
  EXPECT_EQ(grid.At(0, 24), (platform::Glyph{U'\u2580', 0xFFFFFF, 0x000000, false}));
  EXPECT_EQ(grid.At(0, 25).ch, U'n');
}

TEST(LayOut, KeepsTheLastRowVisibleInASmallWindowAndNeverGoesPastItsEdge) {
  const platform::GlyphGrid small = platform::LayOut(FiftyRows(), 60, 24);
  EXPECT_EQ(small.columns, 60);
  EXPECT_EQ(small.rows, 24);
  EXPECT_EQ(small.At(5, 23).ch, U'e');
  const platform::GlyphGrid tall = platform::LayOut(FiftyRows(), 80, 50);
  EXPECT_EQ(tall.rows, 50);
  EXPECT_EQ(tall.At(0, 0).ch, U'\u2588');

  ScreenPainter painter;
  const std::string out = painter.Paint(FiftyRows(), 60, 24);
  const std::regex move("\x1b\\[(\\d+);(\\d+)H");
  for (auto m = std::sregex_iterator(out.begin(), out.end(), move); m != std::sregex_iterator();
       ++m) {
    EXPECT_LE(std::stoi((*m)[1]), 24);
    EXPECT_LE(std::stoi((*m)[2]), 60);
  }
}

TEST(LayOut, DrawsAFortyColumnCellTwoColumnsWide) {
  TextScreen s(platform::TextMode::k40x25);
  s.Write("AB");
  const platform::GlyphGrid grid = platform::LayOut(s.Image(), 100, 30);
  EXPECT_EQ(grid.columns, 80);
  EXPECT_EQ(grid.At(0, 0).ch, U'A');
  EXPECT_EQ(grid.At(1, 0).ch, U' ');
  EXPECT_EQ(grid.At(2, 0).ch, U'B');
  EXPECT_EQ(platform::LayOut(s.Image(), 51, 30).columns, 50);
}

TEST(ScreenPainter, AsksOnceForAWindowBigEnoughWhenTheScreenAsks) {
  struct Row {
    int columns, rows;
    const char* request;  // empty: none
  };
  const Row rows[] = {{80, 24, "\x1b[8;50;80t"}, {100, 30, "\x1b[8;50;100t"}, {80, 50, ""}};
  for (const Row& r : rows) {
    const std::regex request("\x1b\\[8;\\d+;\\d+t");
    auto asks = [&](const std::string& out) { return std::regex_search(out, request); };
    TextScreen s(platform::TextMode::k40x25);
    ScreenPainter painter;
    EXPECT_FALSE(asks(painter.Paint(s.Image(), r.columns, r.rows)));
    s.AskForWindow(80, 50);
    const std::string out = painter.Paint(s.Image(), r.columns, r.rows);
    if (*r.request != '\0') {
      EXPECT_NE(out.find(r.request), std::string::npos) << r.columns << "x" << r.rows;
    } else {
      EXPECT_FALSE(asks(out));
    }
    EXPECT_EQ(painter.asked_to_resize(), *r.request != '\0');
    s.Write("x");
    EXPECT_FALSE(asks(painter.Paint(s.Image(), r.columns, r.rows)));
  }
}

TEST(ScreenText, IsTheTextUpToTheLastNonBlankRow) {
  TextScreen s;
  s.Write("Usage:");
  s.WriteLn();
  s.WriteLn();
  s.Write("or \x10");
  EXPECT_EQ(platform::ScreenText(s.Image()), "Usage:\n\nor \u25ba\n");
  s.ClrScr();
  EXPECT_EQ(platform::ScreenText(s.Image()), "");
}

}  // namespace
