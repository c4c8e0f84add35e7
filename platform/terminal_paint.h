// Turns pictures of the text screen into the escape sequences that draw them
// on a 24-bit colour terminal, redrawing only what changed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace platform {

// What one terminal cell shows.
struct Glyph {
  char32_t ch = U' ';
  uint32_t fg = 0;  // 0xRRGGBB
  uint32_t bg = 0;
  bool blink = false;
  bool operator==(const Glyph&) const = default;
};

// The terminal cells that show a picture of the screen in a window of the
// given size, row by row, never more than the window holds. A 40-column cell
// takes two terminal columns. An 80x50 screen in a window of fewer than 50
// rows shows its first 49 rows two to a terminal row in half blocks and its
// last row as text below them.
struct GlyphGrid {
  int columns = 0;
  int rows = 0;
  std::vector<Glyph> glyphs;
  const Glyph& At(int column, int row) const { return glyphs[row * columns + column]; }
};
GlyphGrid LayOut(const ScreenImage& image, int term_columns, int term_rows);

class ScreenPainter {
 public:
  // The output that brings the terminal from the picture painted last to this
  // one, within a terminal of the given size (the screen is cut to fit).
  std::string Paint(const ScreenImage& image, int term_columns, int term_rows);
  // The next Paint clears the terminal and draws everything.
  void Invalidate() { last_.reset(); }
  // Whether a Paint asked the terminal to grow (it is to be asked back then).
  bool asked_to_resize() const { return asked_to_resize_; }

 private:
  void AskForWindow(const ScreenImage& image, int term_columns, int term_rows, std::string& out);

  std::optional<GlyphGrid> last_;
  uint64_t last_version_ = 0;
  int last_term_columns_ = 0;
  int last_term_rows_ = 0;
  uint32_t window_requests_seen_ = 0;
  bool asked_to_resize_ = false;
};

// The 8-bit level of a 6-bit colour register level.
constexpr uint8_t Level8(uint8_t level6) {
  return static_cast<uint8_t>((level6 << 2) | (level6 >> 4));
}

// The escape sequence that asks a terminal for a window of this size.
std::string ResizeRequest(int columns, int rows);

// The plain text the screen shows: rows up to the last one that is not
// blank, trailing blanks cut, as UTF-8 lines.
std::string ScreenText(const ScreenImage& image);

}  // namespace platform
