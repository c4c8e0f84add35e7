// The cycles the video chip takes from the CPU: badlines while the screen is
// on, sprite DMA, and when each of them starts and stops.
#include <gtest/gtest.h>

#include "tests/tools/c64sim/run_code.h"

namespace {

using c64sim::Stop;
using c64sim_test::Bench;
using c64sim_test::RunCode;

constexpr uint64_t kFrame = c64sim::kLines * c64sim::kCyclesPerLine;
constexpr uint64_t kBadlines = 25 * 43;  // a frame's badlines, 43 cycles each
constexpr uint64_t kSprite = 21 * 5;     // a sprite's 21 lines, 5 cycles each

struct Case {
  const char* what;
  uint8_t control;       // $D011 at the start
  uint8_t sprites;       // $D015 at the start, sprite 0 at line $40
  uint8_t at_line;       // then, in this line of the first frame:
  uint8_t control_then;  // $D011
  uint8_t sprites_then;  // $D015
  uint64_t stolen;       // in two frames
};

const Case kCases[] = {
    {"screen on", 0x1B, 0, 0x01, 0x1B, 0, 2 * kBadlines},
    {"screen off", 0x0B, 0, 0x01, 0x0B, 0, 0},
    {"screen off after line $30: its frame keeps its badlines", 0x1B, 0, 0x80, 0x0B, 0, kBadlines},
    {"screen off before line $30", 0x1B, 0, 0x20, 0x0B, 0, 0},
    {"a sprite", 0x0B, 1, 0x01, 0x0B, 1, 2 * kSprite},
    {"a sprite switched off while it shows runs to its end", 0x0B, 1, 0x48, 0x0B, 0, kSprite},
    {"a sprite switched off before its line", 0x0B, 1, 0x20, 0x0B, 0, 0},
};

TEST(Video, TakesCyclesForBadlinesAndSprites) {
  for (const Case& c : kCases) {
    Bench b;
    // sei; $D011, $D001, $D015 as given; wait for the line; set them again;
    // then a loop. Every cycle of the run reads, so every taken cycle counts.
    // clang-format off
    const std::vector<uint8_t> code = {
        0x78, 0xA9, c.control, 0x8D, 0x11, 0xD0,           // sei : lda # : sta $d011
        0xA9, 0x40, 0x8D, 0x01, 0xD0,                      // lda #$40 : sta $d001
        0xA9, c.sprites, 0x8D, 0x15, 0xD0,                 // lda # : sta $d015
        0xAD, 0x12, 0xD0, 0xC9, c.at_line, 0xD0, 0xF9,     // lda $d012 : cmp # : bne
        0xA9, c.control_then, 0x8D, 0x11, 0xD0,            // lda # : sta $d011
        0xA9, c.sprites_then, 0x8D, 0x15, 0xD0,            // lda # : sta $d015
        0x4C, 0x21, 0x10};                                 // jmp *
    // clang-format on
    EXPECT_EQ(RunCode(b.c64, code, 2 * kFrame), Stop::kCycleLimit);
    EXPECT_EQ(b.c64.stolen_cycles(), c.stolen) << c.what;
  }
}

}  // namespace
