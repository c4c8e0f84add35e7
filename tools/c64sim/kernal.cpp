// The KERNAL entry points the transfer program meets, served in C++ as the
// ROM does them: which routine runs at which address, and the small ones.
// Each leaves as its RTS (or RTI) would, having cost about what it costs on
// a C64; the channels are in kernal_files.cpp, the interrupt and keyboard in
// kernal_interrupt.cpp.
#include "tools/c64sim/c64sim.h"

namespace c64sim {

namespace {

constexpr uint16_t kStatus = 0x90;    // ST
constexpr uint64_t kWaitPoll = 1000;  // cycles that pass while a routine waits for the user

}  // namespace

Kernal::Kernal(C64& c64) : c64_(c64), cpu_(c64.cpu_), ram_(c64.ram_), drive_(c64.drive_) {}

bool Kernal::DrivePresent(uint8_t device) const {
  return device == 8 && drive_.present;
}

void Kernal::SetA(uint8_t value) {
  cpu_.a = value;
  cpu_.p = static_cast<uint8_t>((cpu_.p & ~(mos6502::kZero | mos6502::kNegative)) |
                                (value == 0 ? mos6502::kZero : 0) | (value & 0x80));
}

void Kernal::SetCarry(bool set) {
  cpu_.p = static_cast<uint8_t>((cpu_.p & ~mos6502::kCarry) | (set ? mos6502::kCarry : 0));
}

void Kernal::AddCycles(uint64_t cycles) {
  cpu_.cycles += cycles;
}

std::string Kernal::MemoryText(uint16_t address, size_t length) const {
  std::string text;
  for (size_t i = 0; i < length; ++i) text += static_cast<char>(ram_[(address + i) & 0xFFFF]);
  return text;
}

bool Kernal::Serve() {
  switch (Routine()) {
    case Served::kReturn:
      cpu_.ReturnFromSubroutine();
      return true;
    case Served::kJumped:
      return true;
    case Served::kWaiting:  // time passes; pc stays, so the routine runs again
      AddCycles(kWaitPoll);
      if (c64_.until_waiting_) c64_.waiting_for_key_ = true;
      return true;
    case Served::kUnknown:
      break;
  }
  return false;
}

Kernal::Served Kernal::Routine() {
  switch (cpu_.pc) {
    case 0xFF48:
      return Interrupt();
    case 0xFE43:  // the NMI: SEI, then on through the RAM vector
      cpu_.p |= mos6502::kInterrupt;
      cpu_.pc = static_cast<uint16_t>(ram_[0x0318] | ram_[0x0319] << 8);
      AddCycles(7);
      return Served::kJumped;
    case 0xFE47:
      return Nmi();
    case 0xFF8A:  // RESTOR
      RestoreVectors();
      AddCycles(400);
      return Served::kReturn;
    case 0xEA31:
      InterruptService();
      [[fallthrough]];
    case 0xEA81:  // the end of the interrupt: Y, X, A from the stack, RTI
    case 0xFEBC:
      cpu_.y = ram_[0x0100 + ++cpu_.s];
      cpu_.x = ram_[0x0100 + ++cpu_.s];
      cpu_.a = ram_[0x0100 + ++cpu_.s];
      AddCycles(14);
      cpu_.ReturnFromInterrupt();
      return Served::kJumped;
    case 0xFFB7:  // READST
      SetA(ram_[kStatus]);
      AddCycles(10);
      return Served::kReturn;
    case 0xFFBA:  // SETLFS
      logical_ = cpu_.a;
      device_ = cpu_.x;
      secondary_ = cpu_.y;
      AddCycles(12);
      return Served::kReturn;
    case 0xFFBD:  // SETNAM
      name_ = MemoryText(static_cast<uint16_t>(cpu_.x | cpu_.y << 8), cpu_.a);
      AddCycles(12);
      return Served::kReturn;
    case 0xFFC0:
      return Open();
    case 0xFFC3:
      return Close();
    case 0xFFC6:
      return Checkin(false);
    case 0xFFC9:
      return Checkin(true);
    case 0xFFCC:
      Clrchn();
      return Served::kReturn;
    case 0xFFCF:
      return Chrin();
    case 0xFFD2:
      Chrout(cpu_.a);
      return Served::kReturn;
    case 0xFFE1:
      return StopKey();
    case 0xFFE4:
      return Getin();
    default:
      return Served::kUnknown;
  }
}

}  // namespace c64sim
