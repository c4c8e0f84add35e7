// The screen blanked while a segment is written: without it the video chip's
// badlines take cycles from the writer; with it, even sprites left on by an
// earlier program take none.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/tapewriter/c64/machine.h"
#include "tools/d64/d64.h"

namespace {

using c64sim::Stop;
using testing_support::Machine;
using testing_support::TransferOne;

const std::set<uint32_t> kRight = {358, 537};

// The lengths from one rising edge of the write line to the next.
std::set<uint32_t> Lengths(const c64sim::C64& c64) {
  std::set<uint32_t> lengths;
  for (const std::vector<uint32_t>& run : c64sim::WrittenCycles(c64)) {
    lengths.insert(run.begin(), run.end());
  }
  return lengths;
}

TEST(Blanking, IsNeeded) {
  Machine m(d64::EmptyDisk("EMPTY", "00"));
  m.c64.Poke(testing_support::Label("blank_screen"), 0x60);  // RTS: the screen stays on
  ASSERT_EQ(TransferOne(m), Stop::kWaitingForKey);
  EXPECT_GT(Lengths(m.c64).size(), 2u);
  EXPECT_GT(m.c64.stolen_cycles(), 0u);
}

// A sprite's DMA runs to the sprite's end once it has begun, whatever its
// enable bit does, for up to 42 lines. Sprites left on near the bottom of the
// frame, and the program started at moments a tick of the interrupt apart,
// so that it blanks the screen at different lines of the frame.
TEST(Blanking, IsEnoughWithSpritesLeftOnWhateverLineItBlanksAt) {
  constexpr uint64_t kTick = 16422;
  for (uint64_t ticks = 0; ticks < 8; ++ticks) {
    Machine m(d64::EmptyDisk("EMPTY", "00"));
    for (int n = 0; n < 8; ++n) {
      m.c64.Write(static_cast<uint16_t>(0xD001 + 2 * n), static_cast<uint8_t>(206 + 6 * n));
    }
    m.c64.Write(0xD017, 0xFF);
    m.c64.Write(0xD015, 0xFF);
    m.c64.Continue(ticks * kTick, false);
    m.c64.TypeKeys(" ");
    // The first second of the segment: right after the blanking.
    ASSERT_TRUE(testing_support::RunUntil(m, [&] { return m.c64.tape_edges().size() > 6000; }));
    const std::set<uint32_t> lengths = Lengths(m.c64);
    EXPECT_TRUE(std::includes(kRight.begin(), kRight.end(), lengths.begin(), lengths.end()))
        << ticks;
  }
}

}  // namespace
