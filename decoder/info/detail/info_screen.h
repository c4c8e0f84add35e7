// The pieces of the info screen: its built-in assets, the picture drawn in
// text cells, the colour tables, the sound file, and the animation that the
// timer tick runs.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/text_screen.h"

namespace decoder::info {

// ---- Built-in assets -------------------------------------------------------

// The picture, packet-coded, and the sound as a Creative Voice File.
std::span<const uint8_t> StoredPicture();
std::span<const uint8_t> StoredVoice();
constexpr int kNoticeLines = 19;
const std::array<std::string, kNoticeLines>& NoticeText();

// ---- The picture -----------------------------------------------------------

constexpr int kPictureWidth = 320;
constexpr int kPictureHeight = 200;
constexpr size_t kPaletteOffset = 14;
constexpr size_t kPixelOffset = 782;
constexpr size_t kPictureSize = kPixelOffset + kPictureWidth * kPictureHeight;  // 64782

// The packet code: a control byte with bit 7 set repeats the next byte
// (control - 128) times, one with bit 7 clear is followed by that many bytes
// as they are. Stops after kPictureSize bytes, dropping what the last packet
// would add beyond them.
std::vector<uint8_t> ExpandPicture(std::span<const uint8_t> stored);

// What a cell of brightness 0 to 63 is drawn with.
struct Shade {
  uint8_t ch = ' ';
  uint8_t fg = 0;
  uint8_t bg = 0;
  bool operator==(const Shade&) const = default;
};
Shade ShadeOf(uint8_t brightness);

// One text cell per pixel, 200 rows of 320, kept as two halves of 100 rows.
struct CellPicture {
  static constexpr int kHalfRows = 100;
  std::array<std::vector<platform::Cell>, 2> halves;
  const platform::Cell* Row(int row) const {
    return halves[row / kHalfRows].data() + (row % kHalfRows) * kPictureWidth;
  }
};
// From the expanded picture: each pixel's brightness is the mean of its
// colour's red, green and blue in 6-bit levels. Missing bytes count as 0.
CellPicture BuildCellPicture(std::span<const uint8_t> picture);

// ---- Colours ---------------------------------------------------------------

using RegisterTable = std::array<uint8_t, 768>;  // red, green, blue of 256 registers
// The sixteen text colours, loaded before and after the animation.
RegisterTable SixteenColourSet();
// 64 shades of blue, in the registers of text colours 0 to 15.
RegisterTable BlueRamp();
// The notice line's text colours, dark to bright and back.
constexpr std::array<uint8_t, 30> kFadeTable = {0, 8,  1, 9,  2, 10, 3, 11, 4, 12,
                                                5, 13, 6, 14, 7, 15, 7, 14, 6, 13,
                                                5, 12, 4, 11, 3, 10, 2, 9,  1, 8};

// ---- The sound -------------------------------------------------------------

struct Voice {
  uint8_t time_constant = 0;
  unsigned rate_hz = 0;
  std::span<const uint8_t> samples;  // unsigned 8-bit mono, within the file
};
// The first sound-data block of a Creative Voice File, found through the
// file's header and block lengths; nothing when the file is not one or its
// sound is not unsigned 8-bit mono.
std::optional<Voice> ReadVoice(std::span<const uint8_t> file);

// ---- The animation ---------------------------------------------------------

constexpr uint8_t kNoKey = 64;
constexpr int kFramesPerTick = 33;

// Where the window is on the picture and how it moves: radians per frame.
struct Motion {
  double x_phase = 0.13;
  double y_phase = 0;
  double x_speed = 0.005;
  double y_speed = 0.004;
  int x = 0;  // window column, 0 to 240
  int y = 0;  // window row, 0 to 149
};
// Arrows or H, K, M, P change a speed; space stops both.
void Steer(Motion& m, uint8_t key);
// One frame's move along the sine and the cosine.
void Move(Motion& m);

// The state the tick's frames share with the main loop: the last key and
// the tick counter are its only values written on both sides.
struct Animation {
  Motion motion;
  uint8_t frame_counter = 0;  // 0 to 98
  uint8_t fade_step = 0;      // 0 to 29
  uint8_t notice_line = 0;    // 0 to 18
  std::atomic<uint8_t> last_key{kNoKey};
  std::atomic<uint16_t> tick_counter{0};
};

// A notice line as line 50 shows it: centred, cut to 79 characters.
std::string CentredNoticeLine(const std::string& line);
// Writes the current notice line on line 50 and moves to the next.
void ShowNoticeLine(platform::TextScreen& screen, Animation& a);
// One frame: the key, the move, the window onto lines 1 to 49, the fade.
void InfoFrame(platform::TextScreen& screen, const CellPicture& picture, Animation& a);

}  // namespace decoder::info
