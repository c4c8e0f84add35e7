// LOAD from a tape image through the ROM's pulse thresholds, then RUN.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/tools/c64sim/run_code.h"
#include "tools/c64tape/c64tape.h"

namespace {

using c64sim::Stop;
using c64sim_test::Bench;

// 10 SYS2061, then at 2061: lda #$5a : sta $2000 : rts.
// clang-format off
const std::vector<uint8_t> kProgram = {
    0x01, 0x08,                                           // the load address
    0x0B, 0x08, 0x0A, 0x00, 0x9E, '2', '0', '6', '1', 0,  // the line
    0x00, 0x00,                                           // the end of the program
    0xA9, 0x5A, 0x8D, 0x00, 0x20, 0x60};
// clang-format on

std::vector<uint8_t> Saved() {
  const uint64_t pulses = c64tape::PulsesNeeded(kProgram.size() - 2, c64tape::Leaders{});
  return c64tape::SaveToTap(kProgram, "SYS TEST", static_cast<uint32_t>(pulses));
}

TEST(Load, PutsTheProgramAtTheBasicStartAndRunStartsItsSys) {
  Bench b;
  ASSERT_EQ(b.c64.LoadTap(Saved()), "");
  EXPECT_EQ(b.c64.BasicSysAddress(), 2061);
  for (size_t i = 2; i < kProgram.size(); ++i) EXPECT_EQ(b.c64.Peek(0x0801 + i - 2), kProgram[i]);
  EXPECT_EQ(b.c64.Peek(0x2D) | b.c64.Peek(0x2E) << 8, 0x0801 + kProgram.size() - 2);
  EXPECT_GT(b.c64.cycles(), 10 * c64sim::kCyclesPerSecond);  // the tape took its time
  EXPECT_EQ(b.c64.RunBasic(100000), Stop::kReturned);
  EXPECT_EQ(b.c64.Peek(0x2000), 0x5A);
  EXPECT_NE(b.c64.printed().find("FOUND SYS TEST\nLOADING\nREADY.\nRUN\n"), std::string::npos)
      << b.c64.printed();
}

TEST(Load, SortsPulsesByTheRomsThresholds) {
  // Short pulses stretched to 424 cycles are still short; to 440, medium.
  for (const auto& [units, loads] : {std::pair{53, true}, std::pair{55, false}}) {
    std::vector<uint8_t> tap = Saved();
    std::replace(tap.begin() + c64tape::kTapHeaderSize, tap.end(),
                 static_cast<uint8_t>(c64tape::kShortPulse), static_cast<uint8_t>(units));
    Bench b;
    EXPECT_EQ(b.c64.LoadTap(tap).empty(), loads) << units;
  }
}

TEST(Load, RunNeedsASys) {
  Bench b;
  EXPECT_EQ(b.c64.BasicSysAddress(), std::nullopt);  // no program
  EXPECT_EQ(b.c64.RunBasic(1000), Stop::kUnknownRom);
}

}  // namespace
