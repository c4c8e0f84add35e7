// The C64 model's memory map, cassette lines, and how a run stops.
#include <gtest/gtest.h>

#include "tests/tools/c64sim/run_code.h"

namespace {

using c64sim::Stop;
using c64sim_test::Bench;
using c64sim_test::RunCode;

TEST(C64, BanksRomsAndIoWithTheCpuPort) {
  Bench b;
  // Writes under the ROMs reach the RAM; reads see it only with the ROMs out.
  EXPECT_EQ(RunCode(b.c64, {0xA9, 0x5A, 0x8D, 0x00, 0xE0,        // lda #$5a : sta $e000
                            0xAD, 0x00, 0xE0, 0x8D, 0x00, 0x20,  // lda $e000 : sta $2000
                            0xA9, 0x34, 0x85, 0x01,              // lda #$34 : sta $01
                            0xAD, 0x00, 0xE0, 0x8D, 0x01, 0x20,  // lda $e000 : sta $2001
                            0xAD, 0xFE, 0xFF, 0x8D, 0x02, 0x20,  // lda $fffe : sta $2002
                            0xA9, 0x37, 0x85, 0x01,              // lda #$37 : sta $01
                            0xAD, 0xFE, 0xFF, 0x8D, 0x03, 0x20,  // lda $fffe : sta $2003
                            0x60}),                              // rts
            Stop::kReturned);
  EXPECT_EQ(b.c64.Peek(0x2000), 0);  // the KERNAL (not present) reads as 0
  EXPECT_EQ(b.c64.Peek(0x2001), 0x5A);
  EXPECT_EQ(b.c64.Peek(0xE000), 0x5A);
  EXPECT_EQ(b.c64.Peek(0x2002), 0);     // the RAM's IRQ vector
  EXPECT_EQ(b.c64.Peek(0x2003), 0x48);  // the KERNAL's, to $FF48
}

TEST(C64, RecordsTheCassetteLineAndMotorWithTheirCycles) {
  Bench b;
  // Motor on, the line high and low twice, motor off.
  ASSERT_EQ(RunCode(b.c64, {0xA9, 0x04, 0x85, 0x01,  // lda #$04 : sta $01   motor on
                            0xA9, 0x0C, 0x85, 0x01,  // lda #$0c : sta $01   high
                            0xA9, 0x04, 0x85, 0x01,  // low
                            0xA9, 0x0C, 0x85, 0x01,  // high
                            0xA9, 0x04, 0x85, 0x01,  // low
                            0xA9, 0x0C, 0x85, 0x01,  // high
                            0xA9, 0x37, 0x85, 0x01,  // motor off, line low
                            0x60}),
            Stop::kReturned);
  ASSERT_EQ(b.c64.motor_runs().size(), 1u);
  ASSERT_EQ(b.c64.tape_edges().size(), 6u);
  // Each "lda #; sta zp" is 5 cycles, the write in its last.
  EXPECT_EQ(b.c64.tape_edges()[1].cycle - b.c64.tape_edges()[0].cycle, 5u);
  const std::vector<std::vector<uint32_t>> cycles = c64sim::WrittenCycles(b.c64);
  ASSERT_EQ(cycles.size(), 1u);
  EXPECT_EQ(cycles[0], (std::vector<uint32_t>{10, 10}));
  const std::vector<uint8_t> tap = c64sim::WrittenTap(b.c64);
  ASSERT_EQ(tap.size(), 20u + 2u);  // cycles of 10 are one unit of 8
  EXPECT_EQ(std::string(tap.begin(), tap.begin() + 12), "C64-TAPE-RAW");
  EXPECT_EQ(tap[12], 1);  // version
  EXPECT_EQ(tap[16], 2);  // pulses
  EXPECT_EQ(tap[20], 1);
}

TEST(C64, StopsWhereTheProgramWaitsForAKeyAndPressesTheNext) {
  Bench b;
  b.c64.TypeKeys("Q");
  // Print "A", then wait for keys and store each at $2000 until none come.
  const std::vector<uint8_t> code = {0xA9, 0x41, 0x20, 0xD2, 0xFF,  // lda #"a" : jsr chrout
                                     0x20, 0xE4, 0xFF,              // jsr getin
                                     0xF0, 0xFB,                    // beq -5
                                     0x8D, 0x00, 0x20,              // sta $2000
                                     0x4C, 0x05, 0x10};             // jmp $1005
  EXPECT_EQ(RunCode(b.c64, code), Stop::kWaitingForKey);
  EXPECT_EQ(b.c64.printed(), "A");
  EXPECT_EQ(b.c64.ScreenLines()[0], "A");
  EXPECT_EQ(b.c64.Peek(0x2000), 'Q');
  b.c64.TypeKeys("R");
  EXPECT_EQ(b.c64.Continue(100000), Stop::kWaitingForKey);
  EXPECT_EQ(b.c64.Peek(0x2000), 'R');
  // Without interrupts the keyboard is not scanned: the key never arrives.
  b.c64.TypeKeys("S");
  const std::vector<uint8_t> without = {0x78,                     // sei
                                        0x20, 0xE4, 0xFF,         // jsr getin
                                        0xF0, 0xFB,               // beq -5
                                        0x8D, 0x00, 0x20, 0x60};  // sta $2000 : rts
  EXPECT_EQ(RunCode(b.c64, without, 1'000'000), Stop::kCycleLimit);
}

TEST(C64, KeepsAScreenOfFortyByTwentyFiveCharacters) {
  Bench b;
  std::vector<uint8_t> code;
  // Clear, then 30 lines "n": the first five scroll away; a long line wraps.
  const auto out = [&](uint8_t c) { code.insert(code.end(), {0xA9, c, 0x20, 0xD2, 0xFF}); };
  out(147);
  for (int i = 0; i < 30; ++i) {
    out(static_cast<uint8_t>('A' + i % 26));
    out(13);
  }
  for (int i = 0; i < 41; ++i) out('X');
  code.push_back(0x60);
  ASSERT_EQ(RunCode(b.c64, code, 1'000'000), Stop::kReturned);
  const std::vector<std::string> screen = b.c64.ScreenLines();
  ASSERT_EQ(screen.size(), 25u);
  EXPECT_EQ(screen[0], "H");  // lines A..G scrolled off (30 lines and the wrap)
  EXPECT_EQ(screen[22], "D");
  EXPECT_EQ(screen[23], std::string(40, 'X'));
  EXPECT_EQ(screen[24], "X");
}

TEST(C64, StopsAtRomItDoesNotServeAndAtUndocumentedOpcodes) {
  Bench b;
  EXPECT_EQ(RunCode(b.c64, {0x20, 0x00, 0xE5}), Stop::kUnknownRom);  // jsr $e500
  EXPECT_EQ(b.c64.stopped_at(), 0xE500);
  EXPECT_EQ(RunCode(b.c64, {0x02}), Stop::kIllegalOpcode);
  EXPECT_EQ(RunCode(b.c64, {0x4C, 0x00, 0x10}, 1000), Stop::kCycleLimit);  // jmp *
}

}  // namespace
