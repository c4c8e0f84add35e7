// The in-memory text screen with CRT-style writing.
#include "platform/text_screen.h"

#include <algorithm>

namespace platform {

std::array<Rgb6, 256> StandardTextRegisters() {
  // The 64 colours of the EGA: bits 2, 1, 0 add two thirds of red, green,
  // blue; bits 5, 4, 3 add one third. The registers above 63 stay black.
  std::array<Rgb6, 256> regs{};
  for (int i = 0; i < 64; ++i) {
    auto level = [i](int high_bit, int low_bit) {
      return static_cast<uint8_t>(((i >> high_bit) & 1) * 42 + ((i >> low_bit) & 1) * 21);
    };
    regs[i] = Rgb6{level(2, 5), level(1, 4), level(0, 3)};
  }
  return regs;
}

namespace {

struct Geometry {
  int columns, rows;
  uint8_t char_height;
};

Geometry GeometryOf(TextMode mode) {
  switch (mode) {
    case TextMode::k40x25:
      return {40, 25, 16};
    case TextMode::k80x50:
      return {80, 50, 8};
    case TextMode::k80x25:
      break;
  }
  return {80, 25, 16};
}

}  // namespace

TextScreen::TextScreen(TextMode mode) {
  SetMode(mode);
}

void TextScreen::SetMode(TextMode mode) {
  std::lock_guard lock(mutex_);
  const Geometry g = GeometryOf(mode);
  mode_ = mode;
  columns_ = g.columns;
  rows_ = g.rows;
  attr_ = 0x07;
  cells_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), Cell{' ', 0x07});
  registers_ = StandardTextRegisters();
  column_ = 1;
  row_ = 1;
  cursor_start_ = static_cast<uint8_t>(g.char_height - 2);
  cursor_end_ = static_cast<uint8_t>(g.char_height - 1);
  Touch();
}

TextMode TextScreen::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

int TextScreen::columns() const {
  std::lock_guard lock(mutex_);
  return columns_;
}

int TextScreen::rows() const {
  std::lock_guard lock(mutex_);
  return rows_;
}

uint8_t TextScreen::CharHeight() const {
  std::lock_guard lock(mutex_);
  return GeometryOf(mode_).char_height;
}

void TextScreen::SetColourRegisters(int first, std::span<const uint8_t> rgb) {
  std::lock_guard lock(mutex_);
  for (size_t i = 0; i + 3 <= rgb.size(); i += 3) {
    const size_t reg = static_cast<size_t>(first) + i / 3;
    if (reg >= registers_.size()) break;
    registers_[reg] = Rgb6{static_cast<uint8_t>(rgb[i] & 63), static_cast<uint8_t>(rgb[i + 1] & 63),
                           static_cast<uint8_t>(rgb[i + 2] & 63)};
  }
  Touch();
}

Rgb6 TextScreen::ColourRegister(int index) const {
  std::lock_guard lock(mutex_);
  return registers_[static_cast<uint8_t>(index)];
}

uint8_t TextScreen::TextAttr() const {
  std::lock_guard lock(mutex_);
  return attr_;
}

void TextScreen::SetTextAttr(uint8_t attr) {
  std::lock_guard lock(mutex_);
  attr_ = attr;
}

void TextScreen::TextColor(uint8_t colour) {
  std::lock_guard lock(mutex_);
  if (colour & 0xF0) colour = (colour & 0x0F) | 0x80;
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | colour);
}

void TextScreen::TextBackground(uint8_t colour) {
  std::lock_guard lock(mutex_);
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextScreen::GotoXY(int column, int row) {
  std::lock_guard lock(mutex_);
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return;
  column_ = column;
  row_ = row;
  Touch();
}

int TextScreen::WhereX() const {
  std::lock_guard lock(mutex_);
  return column_;
}

int TextScreen::WhereY() const {
  std::lock_guard lock(mutex_);
  return row_;
}

void TextScreen::SetCursorType(uint8_t start, uint8_t end) {
  std::lock_guard lock(mutex_);
  cursor_start_ = start;
  cursor_end_ = end;
  Touch();
}

bool TextScreen::CursorVisible() const {
  std::lock_guard lock(mutex_);
  return (cursor_start_ & 0x20) == 0 && (cursor_start_ & 0x1F) <= cursor_end_;
}

void TextScreen::Write(std::string_view text) {
  std::lock_guard lock(mutex_);
  for (char c : text) PutChar(static_cast<uint8_t>(c));
  Touch();
}

void TextScreen::WriteLn() {
  std::lock_guard lock(mutex_);
  column_ = 1;
  LineFeed();
  Touch();
}

void TextScreen::ClrScr() {
  std::lock_guard lock(mutex_);
  std::fill(cells_.begin(), cells_.end(), Cell{' ', attr_});
  column_ = 1;
  row_ = 1;
  Touch();
}

void TextScreen::PutCells(int column, int row, std::span<const Cell> cells) {
  std::lock_guard lock(mutex_);
  if (row < 1 || row > rows_ || column < 1) return;
  for (size_t i = 0; i < cells.size() && column + static_cast<int>(i) <= columns_; ++i) {
    CellAt(column + static_cast<int>(i), row) = cells[i];
  }
  Touch();
}

void TextScreen::SetRowAttr(int row, uint8_t attr) {
  std::lock_guard lock(mutex_);
  if (row < 1 || row > rows_) return;
  for (int c = 1; c <= columns_; ++c) CellAt(c, row).attr = attr;
  Touch();
}

void TextScreen::AskForWindow(int columns, int rows) {
  std::lock_guard lock(mutex_);
  wanted_columns_ = columns;
  wanted_rows_ = rows;
  ++window_requests_;
  Touch();
}

Cell TextScreen::At(int column, int row) const {
  std::lock_guard lock(mutex_);
  if (column < 1 || column > columns_ || row < 1 || row > rows_) return Cell{};
  return cells_[(row - 1) * columns_ + (column - 1)];
}

std::string TextScreen::RowText(int row) const {
  std::lock_guard lock(mutex_);
  std::string text;
  if (row < 1 || row > rows_) return text;
  for (int c = 0; c < columns_; ++c) text += static_cast<char>(cells_[(row - 1) * columns_ + c].ch);
  return text;
}

ScreenImage TextScreen::Image() const {
  std::lock_guard lock(mutex_);
  ScreenImage image;
  image.columns = columns_;
  image.rows = rows_;
  image.cells = cells_;
  image.registers = registers_;
  image.cursor_column = column_;
  image.cursor_row = row_;
  const uint8_t height = GeometryOf(mode_).char_height;
  const int start = cursor_start_ & 0x1F;
  image.cursor_visible = (cursor_start_ & 0x20) == 0 && start <= cursor_end_;
  image.cursor_block = cursor_end_ - start + 1 >= height / 2;
  image.wanted_columns = wanted_columns_;
  image.wanted_rows = wanted_rows_;
  image.window_requests = window_requests_;
  image.version = version_;
  return image;
}

uint64_t TextScreen::version() const {
  std::lock_guard lock(mutex_);
  return version_;
}

void TextScreen::PutChar(uint8_t ch) {
  switch (ch) {
    case '\r':
      column_ = 1;
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      if (column_ > 1) --column_;
      return;
    case 7:  // the bell is not drawn
      return;
    default:
      break;
  }
  CellAt(column_, row_) = Cell{ch, attr_};
  if (++column_ > columns_) {
    column_ = 1;
    LineFeed();
  }
}

void TextScreen::LineFeed() {
  if (row_ < rows_) {
    ++row_;
  } else {
    ScrollUp();
  }
}

void TextScreen::ScrollUp() {
  std::move(cells_.begin() + columns_, cells_.end(), cells_.begin());
  std::fill(cells_.end() - columns_, cells_.end(), Cell{' ', attr_});
}

}  // namespace platform
