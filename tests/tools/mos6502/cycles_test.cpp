// Clock cycles of every documented opcode in each case that changes them,
// checked against Step(); every other opcode is refused.
#include "tests/tools/mos6502/ram_bus.h"
#include "tools/mos6502/mos6502.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint8_t kClear = mos6502::kUnused;
constexpr uint8_t kAll =
    mos6502::kNegative | mos6502::kOverflow | mos6502::kZero | mos6502::kCarry | mos6502::kUnused;

struct Timing {
  std::string what;
  std::vector<uint8_t> code;
  int cycles;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t p = kClear;
  uint16_t at = 0x1000;
  int next = -1;  // pc afterwards; -1 for the byte after the instruction
};

// Operands: zero page $10; absolute $2000, or $20FF to cross a page with an
// index of 1; the pointer at $80, which holds $20FF. S is $FD, memory zero.
// The instructions that share their modes and cycles with others are added
// by Timings() below.
const Timing kSingleTimings[] = {
    // clang-format off
    {"LDX #", {0xA2, 0x01}, 2},
    {"LDX zp", {0xA6, 0x10}, 3},
    {"LDX zp,Y", {0xB6, 0x10}, 4, 0, 1},
    {"LDX abs", {0xAE, 0x00, 0x20}, 4},
    {"LDX abs,Y", {0xBE, 0x00, 0x20}, 4, 0, 1},
    {"LDX abs,Y across a page", {0xBE, 0xFF, 0x20}, 5, 0, 1},
    {"LDY #", {0xA0, 0x01}, 2},
    {"LDY zp", {0xA4, 0x10}, 3},
    {"LDY zp,X", {0xB4, 0x10}, 4, 1},
    {"LDY abs", {0xAC, 0x00, 0x20}, 4},
    {"LDY abs,X", {0xBC, 0x00, 0x20}, 4, 1},
    {"LDY abs,X across a page", {0xBC, 0xFF, 0x20}, 5, 1},
    {"CPX #", {0xE0, 0x01}, 2},
    {"CPX zp", {0xE4, 0x10}, 3},
    {"CPX abs", {0xEC, 0x00, 0x20}, 4},
    {"CPY #", {0xC0, 0x01}, 2},
    {"CPY zp", {0xC4, 0x10}, 3},
    {"CPY abs", {0xCC, 0x00, 0x20}, 4},
    {"BIT zp", {0x24, 0x10}, 3},
    {"BIT abs", {0x2C, 0x00, 0x20}, 4},
    {"STA zp", {0x85, 0x10}, 3},
    {"STA zp,X", {0x95, 0x10}, 4, 1},
    {"STA abs", {0x8D, 0x00, 0x20}, 4},
    {"STA abs,X", {0x9D, 0x00, 0x20}, 5, 1},
    {"STA abs,X across a page", {0x9D, 0xFF, 0x20}, 5, 1},
    {"STA abs,Y", {0x99, 0x00, 0x20}, 5, 0, 1},
    {"STA abs,Y across a page", {0x99, 0xFF, 0x20}, 5, 0, 1},
    {"STA (zp,X)", {0x81, 0x80}, 6},
    {"STA (zp),Y", {0x91, 0x80}, 6},
    {"STA (zp),Y across a page", {0x91, 0x80}, 6, 0, 1},
    {"STX zp", {0x86, 0x10}, 3},
    {"STX zp,Y", {0x96, 0x10}, 4, 0, 1},
    {"STX abs", {0x8E, 0x00, 0x20}, 4},
    {"STY zp", {0x84, 0x10}, 3},
    {"STY zp,X", {0x94, 0x10}, 4, 1},
    {"STY abs", {0x8C, 0x00, 0x20}, 4},
    {"INX", {0xE8}, 2},
    {"DEX", {0xCA}, 2},
    {"INY", {0xC8}, 2},
    {"DEY", {0x88}, 2},
    {"TAX", {0xAA}, 2},
    {"TXA", {0x8A}, 2},
    {"TAY", {0xA8}, 2},
    {"TYA", {0x98}, 2},
    {"TSX", {0xBA}, 2},
    {"TXS", {0x9A}, 2},
    {"NOP", {0xEA}, 2},
    {"CLC", {0x18}, 2},
    {"SEC", {0x38}, 2},
    {"CLD", {0xD8}, 2},
    {"SED", {0xF8}, 2},
    {"CLV", {0xB8}, 2},
    {"CLI", {0x58}, 2},
    {"SEI", {0x78}, 2},
    {"PHA", {0x48}, 3},
    {"PHP", {0x08}, 3},
    {"PLA", {0x68}, 4},
    {"PLP", {0x28}, 4},
    {"BNE taken back", {0xD0, 0xF0}, 3, 0, 0, kClear, 0x1080, 0x1072},
    {"BNE taken back across a page", {0xD0, 0xF0}, 4, 0, 0, kClear, 0x1000, 0x0FF2},
    {"JMP abs", {0x4C, 0x34, 0x12}, 3, 0, 0, kClear, 0x1000, 0x1234},
    {"JMP (abs)", {0x6C, 0x80, 0x00}, 5, 0, 0, kClear, 0x1000, 0x20FF},
    {"JSR", {0x20, 0x34, 0x12}, 6, 0, 0, kClear, 0x1000, 0x1234},
    {"RTS", {0x60}, 6, 0, 0, kClear, 0x1000, 0x0001},
    {"RTI", {0x40}, 6, 0, 0, kClear, 0x1000, 0x0000},
    {"BRK", {0x00}, 7, 0, 0, kClear, 0x1000, 0x0000},
    // clang-format on
};

// A mode of a family of instructions: the offset its opcode adds to the
// family's, its operand, its cycles, and the index registers it runs with.
struct Mode {
  const char* what;
  uint8_t offset;
  std::vector<uint8_t> operand;
  int cycles;
  uint8_t x = 0;
  uint8_t y = 0;
};

// The accumulator's loads, logic, arithmetic and compares.
const Mode kAccumulatorModes[] = {
    // clang-format off
    {"#", 0x09, {0x01}, 2},
    {"zp", 0x05, {0x10}, 3},
    {"zp,X", 0x15, {0x10}, 4, 1},
    {"abs", 0x0D, {0x00, 0x20}, 4},
    {"abs,X", 0x1D, {0x00, 0x20}, 4, 1},
    {"abs,X across a page", 0x1D, {0xFF, 0x20}, 5, 1},
    {"abs,Y", 0x19, {0x00, 0x20}, 4, 0, 1},
    {"abs,Y across a page", 0x19, {0xFF, 0x20}, 5, 0, 1},
    {"(zp,X)", 0x01, {0x80}, 6},
    {"(zp),Y", 0x11, {0x80}, 5},
    {"(zp),Y across a page", 0x11, {0x80}, 6, 0, 1},
    // clang-format on
};

// Read, change and write back: the shifts and rotations, and (without A)
// INC and DEC.
const Mode kChangeModes[] = {
    // clang-format off
    {"A", 0x0A, {}, 2},
    {"zp", 0x06, {0x10}, 5},
    {"zp,X", 0x16, {0x10}, 6, 1},
    {"abs", 0x0E, {0x00, 0x20}, 6},
    {"abs,X", 0x1E, {0x00, 0x20}, 7, 1},
    {"abs,X across a page", 0x1E, {0xFF, 0x20}, 7, 1},
    // clang-format on
};

// Instructions that differ only in the bits of the opcode that the modes
// leave alone.
struct Family {
  const char* name;
  uint8_t opcode;
};

const Family kAccumulatorFamilies[] = {
    {"LDA", 0xA0}, {"ORA", 0x00}, {"AND", 0x20}, {"EOR", 0x40},
    {"ADC", 0x60}, {"SBC", 0xE0}, {"CMP", 0xC0},
};
const Family kShiftFamilies[] = {{"ASL", 0x00}, {"LSR", 0x40}, {"ROL", 0x20}, {"ROR", 0x60}};
const Family kStepFamilies[] = {{"INC", 0xE0}, {"DEC", 0xC0}};
// The branches, by the flags that leave them not taken.
struct Branch {
  const char* name;
  uint8_t opcode;
  uint8_t not_taken;
};
const Branch kBranches[] = {
    {"BPL", 0x10, kAll}, {"BMI", 0x30, kClear}, {"BVC", 0x50, kAll}, {"BVS", 0x70, kClear},
    {"BCC", 0x90, kAll}, {"BCS", 0xB0, kClear}, {"BNE", 0xD0, kAll}, {"BEQ", 0xF0, kClear},
};

// Every case: the table above and each family in each of its modes.
std::vector<Timing> Timings() {
  std::vector<Timing> all(std::begin(kSingleTimings), std::end(kSingleTimings));
  const auto add = [&all](const Family& f, const Mode& m) {
    std::vector<uint8_t> code{static_cast<uint8_t>(f.opcode | m.offset)};
    code.insert(code.end(), m.operand.begin(), m.operand.end());
    all.push_back({std::string(f.name) + " " + m.what, code, m.cycles, m.x, m.y});
  };
  for (const Family& f : kAccumulatorFamilies) {
    for (const Mode& m : kAccumulatorModes) add(f, m);
  }
  for (const Family& f : kShiftFamilies) {
    for (const Mode& m : kChangeModes) add(f, m);
  }
  for (const Family& f : kStepFamilies) {
    for (const Mode& m : kChangeModes) {
      if (m.offset != 0x0A) add(f, m);  // there is no INC A or DEC A
    }
  }
  for (const Branch& b : kBranches) {
    const uint8_t taken = b.not_taken == kAll ? kClear : kAll;
    const std::string name = b.name;
    all.push_back({name + " not taken", {b.opcode, 0x10}, 2, 0, 0, b.not_taken});
    all.push_back({name + " taken", {b.opcode, 0x10}, 3, 0, 0, taken, 0x1000, 0x1012});
    all.push_back(
        {name + " taken across a page", {b.opcode, 0x10}, 4, 0, 0, taken, 0x10F0, 0x1102});
  }
  return all;
}

struct Machine {
  std::unique_ptr<RamBus> bus = std::make_unique<RamBus>();
  mos6502::Cpu cpu{*bus};
};

TEST(CpuCycles, EachInstructionTakesItsCycles) {
  for (const Timing& t : Timings()) {
    SCOPED_TRACE(t.what);
    Machine m;
    m.bus->ram[0x80] = 0xFF;
    m.bus->ram[0x81] = 0x20;
    std::copy(t.code.begin(), t.code.end(), m.bus->ram.begin() + t.at);
    m.bus->logging = true;
    m.cpu.pc = t.at;
    m.cpu.x = t.x;
    m.cpu.y = t.y;
    m.cpu.p = t.p;
    m.cpu.s = 0xFD;
    m.cpu.cycles = 1000;
    EXPECT_EQ(m.cpu.Step(), t.cycles);
    EXPECT_EQ(m.cpu.cycles, 1000u + t.cycles);
    // One bus access in every cycle.
    EXPECT_EQ(std::count(m.bus->log.begin(), m.bus->log.end(), ' ') + 1, t.cycles);
    EXPECT_EQ(m.cpu.pc, t.next < 0 ? t.at + t.code.size() : size_t(t.next));
  }
}

TEST(CpuCycles, EveryOtherOpcodeIsRefused) {
  std::set<int> documented;
  for (const Timing& t : Timings()) documented.insert(t.code[0]);
  ASSERT_EQ(documented.size(), 151u);
  for (int op = 0; op < 256; ++op) {
    if (documented.count(op) != 0) continue;
    SCOPED_TRACE("opcode " + std::to_string(op));
    Machine m;
    m.bus->ram[0x1234] = uint8_t(op);
    m.cpu.pc = 0x1234;
    m.cpu.a = 0x11;
    m.cpu.s = 0xFD;
    m.cpu.cycles = 50;
    EXPECT_EQ(m.cpu.Step(), 0);
    EXPECT_TRUE(m.cpu.illegal);
    EXPECT_EQ(m.cpu.illegal_opcode, op);
    EXPECT_EQ(m.cpu.illegal_address, 0x1234);
    EXPECT_EQ(m.cpu.pc, 0x1234);
    EXPECT_EQ(m.cpu.cycles, 50u);
    EXPECT_EQ(m.cpu.a, 0x11);
    EXPECT_EQ(m.cpu.s, 0xFD);
    // It stays refused; Reset() clears the report.
    EXPECT_EQ(m.cpu.Step(), 0);
    m.cpu.Reset();
    EXPECT_FALSE(m.cpu.illegal);
  }
}

}  // namespace
