// An NMOS 6502 core, exact to the cycle. Every clock cycle is one call to the
// bus, the chip's dummy reads and writes included, in the order it makes them,
// so a machine model sees its memory and I/O touched as on the real chip.
//
// Trapping a routine (a KERNAL entry at $FFxx emulated in C++): the model
// checks pc before each Step(). When pc is the routine's address, the JSR to
// it (or a JMP from a routine called by JSR) has just run. The model does the
// routine's work on the registers and memory, adds to cycles what the routine
// should cost, and calls ReturnFromSubroutine(), which leaves as an RTS at that
// address would. No hook inside the core is needed.
//
// Holding the chip (RDY, as a video chip does when it takes the bus): the bus
// may move cycles on inside Read(), before it serves the read; the chip then
// goes on from there. Writes are never held, as on the NMOS chip.
#pragma once

#include <cstdint>

namespace mos6502 {

// The status register's bits. kBreak exists only in copies of P pushed by
// PHP and BRK; kUnused always reads as 1.
constexpr uint8_t kCarry = 0x01;
constexpr uint8_t kZero = 0x02;
constexpr uint8_t kInterrupt = 0x04;
constexpr uint8_t kDecimal = 0x08;
constexpr uint8_t kBreak = 0x10;
constexpr uint8_t kUnused = 0x20;
constexpr uint8_t kOverflow = 0x40;
constexpr uint8_t kNegative = 0x80;

constexpr uint16_t kNmiVector = 0xFFFA;
constexpr uint16_t kResetVector = 0xFFFC;
constexpr uint16_t kIrqVector = 0xFFFE;

// Memory as the CPU sees it: one call per clock cycle.
class Bus {
 public:
  virtual ~Bus() = default;
  virtual uint8_t Read(uint16_t address) = 0;
  virtual void Write(uint16_t address, uint8_t value) = 0;
};

class Cpu {
 public:
  explicit Cpu(Bus& bus) : bus_(bus) {}

  uint8_t a = 0;
  uint8_t x = 0;
  uint8_t y = 0;
  uint8_t s = 0;  // the stack is $0100 + s, growing down
  uint8_t p = kUnused | kInterrupt;
  uint16_t pc = 0;  // set it directly to start anywhere

  // Clock cycles since construction; the caller may set it. It advances by one
  // after each bus access, so a bus that knows the Cpu reads here the number of
  // the cycle it is serving.
  uint64_t cycles = 0;

  // Set by Step() at an opcode the NMOS chip does not document: the opcode,
  // where it stands, and pc left there. Cleared by Reset().
  bool illegal = false;
  uint8_t illegal_opcode = 0;
  uint16_t illegal_address = 0;

  // The IRQ input as a level, for devices that hold it until their handler
  // acknowledges them: while true, every instruction boundary with I clear
  // takes an interrupt.
  bool irq_line = false;

  // The reset sequence: 7 cycles, three dummy stack reads (s falls by 3), I
  // set, pc from $FFFC. Drops pending interrupts and the illegal report.
  void Reset();

  // Takes a pending interrupt or executes one instruction; returns its clock
  // cycles, also added to cycles. Returns 0 at an undocumented opcode (see
  // illegal), registers and cycles as they were; the bus has seen the fetch.
  int Step();

  // An interrupt request for the next Step(): 7 cycles, pc and P pushed with
  // B clear, I set, pc from $FFFE (IRQ) or $FFFA (NMI). A masked IRQ stays
  // pending until I is clear; taking it drops the request. NMI comes first and
  // ignores I. As on the chip, CLI, SEI and PLP change the mask one
  // instruction late: after CLI, one more instruction runs before a pending
  // IRQ is taken.
  void Irq() { irq_pending_ = true; }
  void Nmi() { nmi_pending_ = true; }

  // Leaves a trapped routine as an RTS at pc would: 6 cycles through the bus,
  // pc from the stack plus one. Returns the cycles.
  int ReturnFromSubroutine();
  // Leaves a trapped interrupt handler as an RTI at pc would: 6 cycles, P and
  // pc from the stack. Returns the cycles.
  int ReturnFromInterrupt();

 private:
  struct Core;  // the addressing modes and operations, in detail/core.h

  Bus& bus_;
  bool irq_pending_ = false;
  bool nmi_pending_ = false;
  // After CLI, SEI or PLP the next boundary sees I as it was before them.
  bool mask_delayed_ = false;
  bool mask_before_ = false;
};

}  // namespace mos6502
