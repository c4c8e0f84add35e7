// The colour text screen: a grid of code page 437 cells with attributes, the
// 256 colour registers, the cursor and its shape, and CRT-style writing.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One character cell as text memory holds it: the character, then the
// attribute (background * 16 + foreground, bit 7 blink).
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Text modes the programs use. The values are the BIOS mode numbers; 80x50 is
// the 80x25 mode with the 8x8 font and has no number of its own.
enum class TextMode : uint16_t {
  k40x25 = 1,
  k80x25 = 3,
  k80x50 = 0x0103,
};

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // levels 0 to 63
  bool operator==(const Rgb6&) const = default;
};

// Everything a renderer needs to draw one picture of the screen.
struct ScreenImage {
  int columns = 80;
  int rows = 25;
  std::vector<Cell> cells;          // row by row
  std::array<Rgb6, 256> registers;  // the colour registers
  int cursor_column = 1;            // 1-based
  int cursor_row = 1;
  bool cursor_visible = true;
  bool cursor_block = false;
  // The window size asked for last (0 when none), and how many times one was asked for.
  int wanted_columns = 0;
  int wanted_rows = 0;
  uint32_t window_requests = 0;
  uint64_t version = 0;  // changes whenever anything above changes
};

// Text colour number to colour register, as the VGA's attribute controller
// maps it in the text modes.
constexpr std::array<uint8_t, 16> kTextColourRegister = {0,  1,  2,  3,  4,  5,  20, 7,
                                                         56, 57, 58, 59, 60, 61, 62, 63};

// The screen keeps one lock so that a renderer on another thread can take
// consistent pictures; every operation here is cheap and holds it briefly.
class TextScreen {
 public:
  explicit TextScreen(TextMode mode = TextMode::k80x25);

  // Sets a text mode: clears the screen to light grey on black, loads the
  // standard colour registers, homes the cursor and gives it its default shape.
  void SetMode(TextMode mode);
  TextMode mode() const;
  int columns() const;
  int rows() const;
  // Character height in scan lines (16, or 8 in 80x50).
  uint8_t CharHeight() const;

  // Loads colour registers first.. from consecutive red, green, blue bytes;
  // only the low six bits of each byte are kept.
  void SetColourRegisters(int first, std::span<const uint8_t> rgb);
  Rgb6 ColourRegister(int index) const;

  uint8_t TextAttr() const;
  void SetTextAttr(uint8_t attr);
  // Foreground colour 0-15 (16 and up add blink); the background is kept.
  void TextColor(uint8_t colour);
  // Background colour 0-7; the foreground is kept.
  void TextBackground(uint8_t colour);

  // Cursor at column, row (1-based); coordinates off the screen are ignored.
  void GotoXY(int column, int row);
  int WhereX() const;
  int WhereY() const;
  // Cursor shape as the video BIOS takes it: bit 5 of start hides it.
  void SetCursorType(uint8_t start, uint8_t end);
  bool CursorVisible() const;

  // Writes at the cursor in the text attribute: wraps after the last column,
  // scrolls at the bottom; CR, LF and backspace move the cursor.
  void Write(std::string_view text);
  // Ends the line: column 1 of the next row, scrolling on the last row.
  void WriteLn();
  void ClrScr();

  // Direct writes into text memory, as a program that copies cells does.
  void PutCells(int column, int row, std::span<const Cell> cells);
  void SetRowAttr(int row, uint8_t attr);

  // Asks whatever shows the screen for a window of at least this many
  // columns and rows, as a DOS program asks the user to switch to full screen.
  void AskForWindow(int columns, int rows);

  Cell At(int column, int row) const;
  // The characters of one row, trailing blanks included.
  std::string RowText(int row) const;
  ScreenImage Image() const;
  uint64_t version() const;

 private:
  void PutChar(uint8_t ch);
  void LineFeed();
  void ScrollUp();
  void Touch() { ++version_; }
  Cell& CellAt(int column, int row) { return cells_[(row - 1) * columns_ + (column - 1)]; }

  mutable std::mutex mutex_;
  TextMode mode_ = TextMode::k80x25;
  int columns_ = 80;
  int rows_ = 25;
  std::vector<Cell> cells_;
  std::array<Rgb6, 256> registers_{};
  uint8_t attr_ = 0x07;
  int column_ = 1;
  int row_ = 1;
  uint8_t cursor_start_ = 14;
  uint8_t cursor_end_ = 15;
  int wanted_columns_ = 0;
  int wanted_rows_ = 0;
  uint32_t window_requests_ = 0;
  uint64_t version_ = 1;
};

// The colour registers as the BIOS loads them for the colour text modes.
std::array<Rgb6, 256> StandardTextRegisters();

}  // namespace platform
