// Reset, the interrupt poll at each instruction boundary, and Step().
#include "tools/mos6502/detail/core.h"
#include "tools/mos6502/mos6502.h"

namespace mos6502 {

void Cpu::Reset() {
  Core core{*this};
  // The chip runs the interrupt sequence with its writes turned into reads.
  core.Idle();
  core.Idle();
  for (int i = 0; i < 3; ++i) {
    core.PeekStack();
    --s;
  }
  p |= kInterrupt | kUnused;
  const uint8_t low = core.Read(kResetVector);
  pc = uint16_t(low | core.Read(kResetVector + 1) << 8);
  irq_pending_ = false;
  nmi_pending_ = false;
  mask_delayed_ = false;
  illegal = false;
}

int Cpu::Step() {
  Core core{*this};
  const uint64_t start = cycles;
  const bool masked = mask_delayed_ ? mask_before_ : (p & kInterrupt) != 0;
  mask_delayed_ = false;
  if (nmi_pending_ || ((irq_pending_ || irq_line) && !masked)) {
    // Two reads of the next opcode, which the chip then drops.
    core.Idle();
    core.Idle();
    const bool nmi = nmi_pending_;
    (nmi ? nmi_pending_ : irq_pending_) = false;
    core.Interrupt(nmi ? kNmiVector : kIrqVector, false);
    return int(cycles - start);
  }
  const uint16_t at = pc;
  const uint8_t op = core.Fetch();
  if (!core.Execute(op)) {
    pc = at;
    cycles = start;
    illegal = true;
    illegal_opcode = op;
    illegal_address = at;
    return 0;
  }
  return int(cycles - start);
}

int Cpu::ReturnFromSubroutine() {
  Core core{*this};
  const uint64_t start = cycles;
  core.Fetch();
  core.Rts();
  return int(cycles - start);
}

int Cpu::ReturnFromInterrupt() {
  Core core{*this};
  const uint64_t start = cycles;
  core.Fetch();
  core.Rti();
  return int(cycles - start);
}

}  // namespace mos6502
