// Drawing the text screen with ANSI escape sequences.
#include "platform/terminal_paint.h"

#include <algorithm>
#include <utility>

#include "platform/cp437.h"

namespace platform {

namespace {

void AppendNumber(std::string& out, int n) {
  out += std::to_string(n);
}

void MoveTo(std::string& out, int column, int row) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

void AppendRgb(std::string& out, uint32_t colour) {
  for (int shift : {16, 8, 0}) {
    out += ';';
    AppendNumber(out, static_cast<int>((colour >> shift) & 0xFF));
  }
}

// The colours the terminal draws in; unknown at the start of every picture.
struct Pen {
  bool known = false;
  uint32_t fg = 0, bg = 0;
  bool blink = false;
};

// Changes only what the glyph needs: a blank shows no foreground, a full
// block no background.
void SetPen(std::string& out, Pen& pen, const Glyph& g) {
  if (!pen.known || pen.blink != g.blink) {
    out += "\x1b[0";
    if (g.blink) out += ";5";
    out += ";38;2";
    AppendRgb(out, g.fg);
    out += ";48;2";
    AppendRgb(out, g.bg);
    out += 'm';
    pen = Pen{true, g.fg, g.bg, g.blink};
    return;
  }
  const bool fg = g.fg != pen.fg && (g.ch != U' ' || g.blink);
  const bool bg = g.bg != pen.bg && (g.ch != U'\u2588' || g.blink);
  if (!fg && !bg) return;
  out += "\x1b[";
  if (fg) {
    out += "38;2";
    AppendRgb(out, g.fg);
    pen.fg = g.fg;
  }
  if (fg && bg) out += ';';
  if (bg) {
    out += "48;2";
    AppendRgb(out, g.bg);
    pen.bg = g.bg;
  }
  out += 'm';
}

// Where the cursor shows in the laid-out window, if it shows.
std::optional<std::pair<int, int>> CursorCell(const ScreenImage& image, const GlyphGrid& grid) {
  if (!image.cursor_visible) return std::nullopt;
  int column = image.cursor_column;
  int row = image.cursor_row;
  if (image.columns <= 40) {
    column = 2 * column - 1;
  } else if (image.rows == 50 && grid.rows < 50) {  // half blocks: only the text row has a cursor
    if (row != image.rows) return std::nullopt;
    row = grid.rows;
  }
  if (column > grid.columns || row > grid.rows) return std::nullopt;
  return std::pair{column, row};
}

}  // namespace

std::string ResizeRequest(int columns, int rows) {
  return "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(columns) + "t";
}

void ScreenPainter::AskForWindow(const ScreenImage& image, int term_columns, int term_rows,
                                 std::string& out) {
  if (image.window_requests == window_requests_seen_) return;
  window_requests_seen_ = image.window_requests;
  if (term_columns >= image.wanted_columns && term_rows >= image.wanted_rows) return;
  // Big enough: never smaller than the window already is.
  out += ResizeRequest(std::max(term_columns, image.wanted_columns),
                       std::max(term_rows, image.wanted_rows));
  asked_to_resize_ = true;
}

std::string ScreenPainter::Paint(const ScreenImage& image, int term_columns, int term_rows) {
  std::string out;
  const bool resized = term_columns != last_term_columns_ || term_rows != last_term_rows_;
  if (last_ && !resized && last_version_ == image.version) return out;
  AskForWindow(image, term_columns, term_rows, out);
  GlyphGrid grid = LayOut(image, term_columns, term_rows);
  const bool full = !last_ || resized || last_->columns != grid.columns || last_->rows != grid.rows;

  out += "\x1b[?25l";  // no cursor while drawing
  if (full) out += "\x1b[0m\x1b[2J";
  Pen pen;
  int at_column = -1, at_row = -1;  // where the terminal's cursor is, 0-based
  for (int r = 0; r < grid.rows; ++r) {
    for (int c = 0; c < grid.columns; ++c) {
      const Glyph& g = grid.At(c, r);
      if (!full && last_->At(c, r) == g) continue;
      if (at_row == r && at_column < c && c - at_column <= 9) {
        out += "\x1b[";  // forward over a few unchanged cells
        if (c - at_column > 1) AppendNumber(out, c - at_column);
        out += 'C';
      } else if (at_row != r || at_column != c) {
        MoveTo(out, c + 1, r + 1);
      }
      SetPen(out, pen, g);
      AppendUtf8(out, g.ch);
      at_row = r;
      at_column = c + 1;
    }
  }
  out += "\x1b[0m";
  if (const auto cursor = CursorCell(image, grid)) {
    MoveTo(out, cursor->first, cursor->second);
    out += image.cursor_block ? "\x1b[1 q" : "\x1b[3 q";
    out += "\x1b[?25h";
  }
  last_ = std::move(grid);
  last_version_ = image.version;
  last_term_columns_ = term_columns;
  last_term_rows_ = term_rows;
  return out;
}

std::string ScreenText(const ScreenImage& image) {
  std::vector<std::string> lines;
  for (int r = 0; r < image.rows; ++r) {
    std::string line;
    int used = 0;
    for (int c = 0; c < image.columns; ++c) {
      const uint8_t ch = image.cells[r * image.columns + c].ch;
      if (ch != ' ' && ch != 0 && ch != 255) used = c + 1;
    }
    for (int c = 0; c < used; ++c)
      AppendUtf8(line, Cp437ToUnicode(image.cells[r * image.columns + c].ch));
    lines.push_back(std::move(line));
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace platform
