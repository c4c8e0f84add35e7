// The colour register tables of the info screen.
#include "decoder/info/detail/info_screen.h"

namespace decoder::info {

namespace {

void SetTextColour(RegisterTable& table, int colour, uint8_t r, uint8_t g, uint8_t b) {
  const size_t at = 3 * size_t{platform::kTextColourRegister[colour]};
  table[at] = r;
  table[at + 1] = g;
  table[at + 2] = b;
}

}  // namespace

RegisterTable SixteenColourSet() {
  constexpr uint8_t kLevels[16][3] = {
      {0, 0, 0},  {0, 0, 60},   {36, 60, 36}, {0, 60, 60},  {60, 20, 20}, {48, 0, 60},
      {48, 8, 0}, {44, 44, 44}, {52, 52, 52}, {0, 0, 48},   {0, 48, 0},   {0, 48, 48},
      {48, 0, 0}, {48, 0, 48},  {60, 60, 36}, {60, 60, 60},
  };
  RegisterTable table{};
  for (int c = 0; c < 16; ++c) SetTextColour(table, c, kLevels[c][0], kLevels[c][1], kLevels[c][2]);
  return table;
}

RegisterTable BlueRamp() {
  RegisterTable table{};
  for (int c = 0; c < 8; ++c) {
    SetTextColour(table, c, 0, 0, static_cast<uint8_t>(2 + 8 * c));
    SetTextColour(table, 8 + c, 0, 0, static_cast<uint8_t>(6 + 8 * c));
  }
  return table;
}

}  // namespace decoder::info
