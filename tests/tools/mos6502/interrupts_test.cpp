// IRQ, NMI, BRK and RTI, reset, and leaving a trapped routine.
#include "tests/tools/mos6502/ram_bus.h"
#include "tools/mos6502/mos6502.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using mos6502::kCarry;
using mos6502::kDecimal;
using mos6502::kInterrupt;
using mos6502::kUnused;

constexpr uint8_t kNop = 0xEA;
constexpr uint8_t kRti = 0x40;

// NOPs at $1000, an RTI at the IRQ handler $4000 and at the NMI handler $5000.
struct Machine {
  std::unique_ptr<RamBus> bus = std::make_unique<RamBus>();
  mos6502::Cpu cpu{*bus};

  Machine() {
    for (int i = 0; i < 16; ++i) bus->ram[0x1000 + i] = kNop;
    bus->Load(0xFFFA, {0x00, 0x50, 0x00, 0xE0, 0x00, 0x40});
    bus->ram[0x4000] = kRti;
    bus->ram[0x5000] = kRti;
    cpu.pc = 0x1000;
    cpu.s = 0xFD;
  }
};

TEST(CpuInterrupts, IrqWaitsWhileMaskedAndCliActsOneInstructionLate) {
  Machine m;
  m.bus->ram[0x1001] = 0x58;  // CLI
  m.cpu.p = kUnused | kInterrupt;
  m.cpu.Irq();
  EXPECT_EQ(m.cpu.Step(), 2);  // NOP: masked
  EXPECT_EQ(m.cpu.Step(), 2);  // CLI
  EXPECT_EQ(m.cpu.Step(), 2);  // NOP: the poll still saw I set
  EXPECT_EQ(m.cpu.pc, 0x1003);
  m.bus->logging = true;
  EXPECT_EQ(m.cpu.Step(), 7);
  EXPECT_EQ(m.bus->log, "R1003 R1003 W01FD:10 W01FC:03 W01FB:20 RFFFE RFFFF");
  EXPECT_EQ(m.cpu.pc, 0x4000);
  EXPECT_EQ(m.cpu.p, kUnused | kInterrupt);
  EXPECT_EQ(m.cpu.Step(), 6);  // RTI
  EXPECT_EQ(m.cpu.pc, 0x1003);
  EXPECT_EQ(m.cpu.p, kUnused);
  EXPECT_EQ(m.cpu.Step(), 2);  // the request was dropped when taken
}

TEST(CpuInterrupts, IrqDuringSeiIsStillTaken) {
  Machine m;
  m.bus->ram[0x1000] = 0x78;  // SEI
  m.cpu.p = kUnused;
  EXPECT_EQ(m.cpu.Step(), 2);
  m.cpu.Irq();
  EXPECT_EQ(m.cpu.Step(), 7);
  EXPECT_EQ(m.bus->ram[0x01FB], kUnused | kInterrupt);  // P as SEI left it
}

TEST(CpuInterrupts, NmiIgnoresIAndComesBeforeIrq) {
  Machine m;
  m.cpu.p = kUnused | kInterrupt | kDecimal;
  m.cpu.Irq();
  m.cpu.Nmi();
  EXPECT_EQ(m.cpu.Step(), 7);
  EXPECT_EQ(m.cpu.pc, 0x5000);
  EXPECT_EQ(m.bus->ram[0x01FB], kUnused | kInterrupt | kDecimal);  // B clear
  EXPECT_TRUE(m.cpu.p & kDecimal);                                 // the NMOS chip leaves D alone
  EXPECT_EQ(m.cpu.Step(), 6);                                      // RTI
  EXPECT_EQ(m.cpu.Step(), 2);                                      // the IRQ still masked
  m.cpu.p = kUnused;
  EXPECT_EQ(m.cpu.Step(), 7);
  EXPECT_EQ(m.cpu.pc, 0x4000);
}

TEST(CpuInterrupts, IrqLineHeldInterruptsAgainAfterRti) {
  Machine m;
  m.cpu.p = kUnused;
  m.cpu.irq_line = true;
  EXPECT_EQ(m.cpu.Step(), 7);
  EXPECT_EQ(m.cpu.Step(), 6);  // RTI clears I at once
  EXPECT_EQ(m.cpu.Step(), 7);
  m.cpu.irq_line = false;
  EXPECT_EQ(m.cpu.Step(), 6);
  EXPECT_EQ(m.cpu.Step(), 2);
  EXPECT_EQ(m.cpu.pc, 0x1001);
}

TEST(CpuInterrupts, BrkAndRtiRoundTrip) {
  Machine m;
  m.bus->Load(0x1000, {0x00, 0xFF});  // BRK and the byte it skips
  m.cpu.p = kUnused | kCarry | kDecimal;
  EXPECT_EQ(m.cpu.Step(), 7);
  EXPECT_EQ(m.cpu.pc, 0x4000);
  EXPECT_EQ(m.cpu.s, 0xFA);
  EXPECT_EQ(m.bus->ram[0x01FD], 0x10);
  EXPECT_EQ(m.bus->ram[0x01FC], 0x02);
  EXPECT_EQ(m.bus->ram[0x01FB], kUnused | mos6502::kBreak | kCarry | kDecimal);
  EXPECT_EQ(m.cpu.p, kUnused | kInterrupt | kCarry | kDecimal);
  EXPECT_EQ(m.cpu.Step(), 6);
  EXPECT_EQ(m.cpu.pc, 0x1002);
  EXPECT_EQ(m.cpu.s, 0xFD);
  EXPECT_EQ(m.cpu.p, kUnused | kCarry | kDecimal);
}

TEST(CpuInterrupts, ResetReadsItsVectorAndDropsRequests) {
  Machine m;
  m.bus->ram[0xE000] = kNop;
  m.cpu.s = 0;
  m.cpu.p = kUnused;
  m.cpu.Nmi();
  m.cpu.Irq();
  m.bus->logging = true;
  m.cpu.Reset();
  EXPECT_EQ(m.bus->log, "R1000 R1000 R0100 R01FF R01FE RFFFC RFFFD");
  EXPECT_EQ(m.cpu.cycles, 7u);
  EXPECT_EQ(m.cpu.pc, 0xE000);
  EXPECT_EQ(m.cpu.s, 0xFD);
  EXPECT_EQ(m.cpu.p, kUnused | kInterrupt);
  m.cpu.p = kUnused;
  EXPECT_EQ(m.cpu.Step(), 2);
}

// The way a machine model traps a KERNAL routine: JSR $FFD2, do its work,
// then leave as its RTS would.
TEST(CpuInterrupts, ReturnFromSubroutineLeavesATrappedRoutine) {
  Machine m;
  m.bus->Load(0x1000, {0x20, 0xD2, 0xFF});  // JSR $FFD2
  EXPECT_EQ(m.cpu.Step(), 6);
  ASSERT_EQ(m.cpu.pc, 0xFFD2);
  m.bus->logging = true;
  EXPECT_EQ(m.cpu.ReturnFromSubroutine(), 6);
  EXPECT_EQ(m.bus->log, "RFFD2 RFFD3 R01FB R01FC R01FD R1002");
  EXPECT_EQ(m.cpu.pc, 0x1003);
  EXPECT_EQ(m.cpu.s, 0xFD);
  EXPECT_EQ(m.cpu.cycles, 12u);
}

// A trapped interrupt handler leaves as its RTI would: P and pc back.
TEST(CpuInterrupts, ReturnFromInterruptLeavesATrappedHandler) {
  Machine m;
  m.cpu.p = kUnused | kCarry;
  m.cpu.Irq();
  EXPECT_EQ(m.cpu.Step(), 7);
  ASSERT_EQ(m.cpu.pc, 0x4000);
  m.cpu.p = kUnused | kInterrupt;
  m.bus->logging = true;
  EXPECT_EQ(m.cpu.ReturnFromInterrupt(), 6);
  EXPECT_EQ(m.bus->log, "R4000 R4001 R01FA R01FB R01FC R01FD");
  EXPECT_EQ(m.cpu.pc, 0x1000);
  EXPECT_EQ(m.cpu.p, kUnused | kCarry);
  EXPECT_EQ(m.cpu.s, 0xFD);
}

}  // namespace
