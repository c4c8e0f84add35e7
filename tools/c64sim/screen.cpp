// The text screen as the KERNAL's screen output leaves it: 40 by 25
// characters, printing at the cursor, wrapping and scrolling, RETURN, clear
// and the cursor keys; and a transcript of everything printed.
#include <algorithm>

#include "tools/c64sim/c64sim.h"

namespace c64sim {

namespace {

constexpr int kColumns = 40, kRows = 25;

// The character a PETSCII code shows in the upper-case set, as ASCII; 0 for
// a control code.
char Shown(uint8_t c) {
  if (c >= 0x20 && c < 0x60) return static_cast<char>(c);
  if (c >= 0xC1 && c <= 0xDA) return static_cast<char>(c - 0xC1 + 'a');
  return 0;
}

}  // namespace

void C64::Print(uint8_t c) {
  auto next_row = [&] {
    column_ = 0;
    if (++row_ == kRows) {
      screen_.erase(screen_.begin());
      screen_.emplace_back(kColumns, ' ');
      row_ = kRows - 1;
    }
  };
  switch (c) {
    case 13:
    case 141:
      printed_ += '\n';
      next_row();
      return;
    case 147:  // clear
      std::fill(screen_.begin(), screen_.end(), std::string(kColumns, ' '));
      row_ = column_ = 0;
      return;
    case 19:  // home
      row_ = column_ = 0;
      return;
    case 0x9D:  // cursor left: the next character replaces the last
      if (!printed_.empty() && printed_.back() != '\n') printed_.pop_back();
      if (column_ > 0) {
        --column_;
      } else if (row_ > 0) {
        --row_;
        column_ = kColumns - 1;
      }
      return;
    case 0x1D:  // cursor right
      if (++column_ == kColumns) next_row();
      return;
    case 0x11:  // down
      if (row_ < kRows - 1) ++row_;
      return;
    case 0x91:  // up
      if (row_ > 0) --row_;
      return;
    default:
      break;
  }
  const char shown = Shown(c);
  if (shown == 0) return;
  printed_ += shown;
  screen_[row_][column_] = shown;
  if (++column_ == kColumns) next_row();
}

std::vector<std::string> C64::ScreenLines() const {
  std::vector<std::string> lines;
  for (const std::string& row : screen_) {
    const size_t end = row.find_last_not_of(' ');
    lines.push_back(end == std::string::npos ? "" : row.substr(0, end + 1));
  }
  return lines;
}

}  // namespace c64sim
