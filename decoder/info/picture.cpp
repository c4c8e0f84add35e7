// The stored picture expanded, and turned into text cells in 64 shades.
#include <algorithm>

#include "decoder/info/detail/info_screen.h"

namespace decoder::info {

std::vector<uint8_t> ExpandPicture(std::span<const uint8_t> stored) {
  std::vector<uint8_t> out;
  out.reserve(kPictureSize);
  size_t p = 0;
  while (p < stored.size() && out.size() < kPictureSize) {
    const uint8_t control = stored[p++];
    const size_t room = kPictureSize - out.size();
    if (control & 0x80) {
      if (p == stored.size()) break;
      out.insert(out.end(), std::min<size_t>(control & 0x7F, room), stored[p++]);
    } else {
      const size_t n = std::min<size_t>({control, room, stored.size() - p});
      out.insert(out.end(), stored.begin() + static_cast<ptrdiff_t>(p),
                 stored.begin() + static_cast<ptrdiff_t>(p + n));
      p += control;
    }
  }
  return out;
}

Shade ShadeOf(uint8_t brightness) {
  // Shade characters cover a quarter, half, three quarters and all of a cell.
  constexpr uint8_t kPattern[8] = {' ', 176, 177, 178, 219, 178, 177, 176};
  const int b = std::min<int>(brightness, 63);
  Shade s;
  s.ch = b < 2 ? ' ' : b == 63 ? 219 : kPattern[(b - 2) % 8];
  s.fg = b <= 10 ? 8 : static_cast<uint8_t>(9 + (b - 11) / 8);
  s.bg = b <= 6 ? 0 : static_cast<uint8_t>(std::min(7, 1 + (b - 7) / 8));
  return s;
}

CellPicture BuildCellPicture(std::span<const uint8_t> picture) {
  auto byte = [&](size_t at) -> uint8_t { return at < picture.size() ? picture[at] : 0; };
  CellPicture cells;
  for (auto& half : cells.halves) half.resize(CellPicture::kHalfRows * kPictureWidth);
  for (int row = 0; row < kPictureHeight; ++row) {
    auto& half = cells.halves[row / CellPicture::kHalfRows];
    for (int column = 0; column < kPictureWidth; ++column) {
      const size_t colour = byte(kPixelOffset + static_cast<size_t>(row) * kPictureWidth + column);
      const size_t rgb = kPaletteOffset + 3 * colour;
      const int level = (byte(rgb) / 4 + byte(rgb + 1) / 4 + byte(rgb + 2) / 4) / 3;
      const Shade s = ShadeOf(static_cast<uint8_t>(level));
      half[(row % CellPicture::kHalfRows) * kPictureWidth + column] =
          platform::Cell{s.ch, static_cast<uint8_t>(s.bg * 16 + s.fg)};
    }
  }
  return cells;
}

}  // namespace decoder::info
