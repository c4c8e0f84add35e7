// The Datasette in the model: the tape moves while the motor line is on and a
// key is down, runs up to speed, carries the write line's changes, and pops
// its keys at its end.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tools/c64sim/run_code.h"

namespace {

using c64sim::kCyclesPerSecond;
using c64sim::kRunUpSeconds;
using c64sim::Stop;
using c64sim_test::Bench;
using c64sim_test::RunCode;

// sei, the motor on, then the write line toggled every 1012 cycles.
// clang-format off
const std::vector<uint8_t> kMotorOnAndToggle = {
    0x78, 0xA9, 0x17, 0x85, 0x01,  // sei : lda #$17 : sta $01   motor on
    0xA2, 0xC8, 0xCA, 0xD0, 0xFD,  // ldx #200 : dex : bne
    0xA5, 0x01, 0x49, 0x08,        // lda $01 : eor #$08
    0x85, 0x01, 0x4C, 0x05, 0x10};  // sta $01 : jmp
// clang-format on

TEST(Recorder, MovesTheTapeOnlyWithTheMotorOnAndAKeyDown) {
  for (const bool key : {false, true}) {
    Bench b;
    b.c64.SetRecorderKeys(key);
    EXPECT_EQ(RunCode(b.c64, kMotorOnAndToggle, kCyclesPerSecond), Stop::kCycleLimit);
    EXPECT_EQ(b.c64.motor_runs().size(), key ? 1u : 0u);
    EXPECT_EQ(b.c64.tape_marks().empty(), !key);
    // One second of motor, less what the run-up lost.
    const double expected = key ? 1 - kRunUpSeconds : 0;
    EXPECT_NEAR(b.c64.tape_position(), expected, 0.001);
  }
}

TEST(Recorder, TheTapeRunsUpToSpeed) {
  Bench b;
  ASSERT_EQ(RunCode(b.c64, kMotorOnAndToggle, kCyclesPerSecond), Stop::kCycleLimit);
  const std::vector<c64sim::TapeMark>& marks = b.c64.tape_marks();
  ASSERT_GT(marks.size(), 900u);
  const double interval = 1012 / c64sim::kPalClockHz;  // between two changes
  // At first the changes land close together on the tape; at speed, as far
  // apart as they were written.
  EXPECT_LT(marks[1].position - marks[0].position, 0.05 * interval);
  EXPECT_NEAR(marks.back().position - marks[marks.size() - 2].position, interval, 1e-3 * interval);
}

TEST(Recorder, PopsItsKeysAtTheEndOfTheTape) {
  Bench b;
  b.c64.InsertCassette(0.5);
  ASSERT_EQ(RunCode(b.c64, kMotorOnAndToggle, kCyclesPerSecond), Stop::kCycleLimit);
  EXPECT_FALSE(b.c64.recorder_keys_down());
  EXPECT_NEAR(b.c64.tape_position(), 0.5, 1e-6);
  ASSERT_EQ(b.c64.motor_runs().size(), 1u);
  const double ran = static_cast<double>(b.c64.motor_runs()[0].off) / kCyclesPerSecond;
  EXPECT_NEAR(ran, 0.5 + kRunUpSeconds, 0.01);
  EXPECT_LE(b.c64.tape_marks().back().position, 0.5);
  // The sense line says no key is down.
  ASSERT_EQ(RunCode(b.c64, {0xA5, 0x01, 0x8D, 0x00, 0x20, 0x60}), Stop::kReturned);
  EXPECT_TRUE(b.c64.Peek(0x2000) & 0x10);
  // A new cassette: its marks count from its start.
  const int first = b.c64.tape_marks().back().cassette;
  b.c64.InsertCassette(std::nullopt);
  b.c64.SetRecorderKeys(true);
  ASSERT_EQ(RunCode(b.c64, kMotorOnAndToggle, kCyclesPerSecond / 2), Stop::kCycleLimit);
  EXPECT_EQ(b.c64.tape_marks().back().cassette, first + 1);
  EXPECT_LT(b.c64.tape_marks().back().position, 0.5);
}

}  // namespace
