// The decoder's screen: colours and the text cursor.
#include <array>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

// Red, green, blue of colour registers 0 to 15; the registers keep the low
// six bits of each byte.
constexpr std::array<uint8_t, 48> kPalette = {
    0x00, 0x00, 0x00, 0xFC, 0x14, 0x14, 0x24, 0xFF, 0xEC, 0x77, 0x11, 0x72, 0x20, 0xF5, 0x0D, 0x00,
    0x03, 0xE6, 0x6F, 0x59, 0x08, 0x99, 0x0E, 0xC0, 0xFB, 0xF6, 0x13, 0x28, 0x28, 0xFE, 0x7E, 0x18,
    0x19, 0xD1, 0xD1, 0xD1, 0x1E, 0x1E, 0x1E, 0x1E, 0x7D, 0x16, 0xFC, 0xFC, 0xFC, 0xF6, 0xF3, 0xEB,
};

constexpr uint8_t kLightBlue = 9;

}  // namespace

void SetupScreen(Decoder& d) {
  platform::TextScreen& screen = d.Host.screen;
  screen.SetMode(platform::TextMode::k80x25);
  // Colour 0, the background, takes the dark blue of entry 5.
  std::array<uint8_t, 48> registers = kPalette;
  std::copy_n(kPalette.begin() + 15, 3, registers.begin());
  screen.SetColourRegisters(0, registers);
  screen.TextColor(kLightBlue);
}

void SetCursorShape(Decoder& d, uint8_t flags) {
  const uint8_t height = d.Host.screen.CharHeight();
  d.Host.screen.SetCursorType(static_cast<uint8_t>(flags | (height - 1)), height);
}

}  // namespace decoder
