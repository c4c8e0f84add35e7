// Which terminal cells show which screen cells, in which colours.
#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal_paint.h"

namespace platform {

namespace {

constexpr char32_t kUpperHalf = U'\u2580';

uint32_t Rgb(Rgb6 c) {
  return (uint32_t{Level8(c.r)} << 16) | (uint32_t{Level8(c.g)} << 8) | Level8(c.b);
}

Rgb6 Foreground(const ScreenImage& image, Cell cell) {
  return image.registers[kTextColourRegister[cell.attr & 0x0F]];
}

Rgb6 Background(const ScreenImage& image, Cell cell) {
  return image.registers[kTextColourRegister[(cell.attr >> 4) & 0x07]];
}

// A glyph in one colour needs no other: a blank shows only its background, a
// full block only its foreground. Such glyphs compare equal whatever the other.
Glyph Normalised(Glyph g) {
  if (g.blink) return g;
  if (g.ch == U' ') g.fg = g.bg;
  if (g.ch == U'\u2588') g.bg = g.fg;
  return g;
}

Glyph GlyphOf(const ScreenImage& image, Cell cell) {
  return Normalised(Glyph{Cp437ToUnicode(cell.ch), Rgb(Foreground(image, cell)),
                          Rgb(Background(image, cell)), (cell.attr & 0x80) != 0});
}

// How much of a cell its foreground covers, in quarters: the shade and block
// characters as drawn, blanks none, any other character about a quarter.
int Coverage(uint8_t ch) {
  switch (ch) {
    case 0:
    case ' ':
    case 255:
      return 0;
    case 176:
      return 1;
    case 177:
    case 220:
    case 221:
    case 222:
    case 223:
      return 2;
    case 178:
      return 3;
    case 219:
      return 4;
    default:
      return 1;
  }
}

// The colour a cell appears in from a distance: foreground and background
// mixed by how much of the cell each covers.
uint32_t Apparent(const ScreenImage& image, Cell cell) {
  const int q = Coverage(cell.ch);
  const Rgb6 fg = Foreground(image, cell);
  const Rgb6 bg = Background(image, cell);
  auto mix = [q](uint8_t f, uint8_t b) {
    return static_cast<uint8_t>((f * q + b * (4 - q) + 2) / 4);
  };
  return Rgb(Rgb6{mix(fg.r, bg.r), mix(fg.g, bg.g), mix(fg.b, bg.b)});
}

GlyphGrid HalfBlocks(const ScreenImage& image, int term_columns, int term_rows) {
  GlyphGrid grid;
  grid.columns = std::min(image.columns, term_columns);
  const int picture_rows = image.rows - 1;
  const int pair_rows = (picture_rows + 1) / 2;
  // The last screen row stays the window's last row when the pairs do not fit.
  const int shown_pairs = std::min(pair_rows, term_rows - 1);
  grid.rows = shown_pairs + 1;
  grid.glyphs.resize(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
  const uint32_t blank = Rgb(image.registers[kTextColourRegister[0]]);
  for (int r = 0; r < shown_pairs; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      const uint32_t top = Apparent(image, image.cells[2 * r * image.columns + c]);
      const int lower_row = 2 * r + 1;
      const uint32_t bottom = lower_row < picture_rows
                                  ? Apparent(image, image.cells[lower_row * image.columns + c])
                                  : blank;
      grid.glyphs[r * grid.columns + c] = Normalised(Glyph{kUpperHalf, top, bottom, false});
      if (top == bottom) grid.glyphs[r * grid.columns + c] = Glyph{U' ', top, top, false};
    }
  }
  for (int c = 0; c < grid.columns; ++c) {
    grid.glyphs[shown_pairs * grid.columns + c] =
        GlyphOf(image, image.cells[picture_rows * image.columns + c]);
  }
  return grid;
}

}  // namespace

GlyphGrid LayOut(const ScreenImage& image, int term_columns, int term_rows) {
  if (term_columns < 1 || term_rows < 1) return GlyphGrid{};
  if (image.rows == 50 && term_rows < image.rows) {
    return HalfBlocks(image, term_columns, term_rows);
  }
  // A 40-column screen is drawn two terminal columns a cell, as a monitor
  // shows it twice as wide.
  const int scale = image.columns <= 40 ? 2 : 1;
  GlyphGrid grid;
  const int shown_columns = std::min(image.columns, term_columns / scale);
  grid.columns = shown_columns * scale;
  grid.rows = std::min(image.rows, term_rows);
  grid.glyphs.resize(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < shown_columns; ++c) {
      const Glyph g = GlyphOf(image, image.cells[r * image.columns + c]);
      grid.glyphs[r * grid.columns + c * scale] = g;
      if (scale == 2)
        grid.glyphs[r * grid.columns + c * 2 + 1] = Normalised({U' ', g.fg, g.bg, false});
    }
  }
  return grid;
}

}  // namespace platform
