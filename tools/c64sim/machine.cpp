// The C64's memory map as the CPU port banks it, the machine as the KERNAL
// leaves it after power-on, and the run loop.
#include <array>

#include "tools/c64sim/c64sim.h"

namespace c64sim {

namespace {

constexpr uint16_t kReturnAddress = 0xFF00;  // the end of a SYS: the program's last RTS lands here
constexpr uint8_t kLoram = 0x01, kHiram = 0x02, kCharen = 0x04, kSense = 0x10;
// The KERNAL's hardware vectors at $FFFA: NMI, reset, IRQ.
constexpr std::array<uint8_t, 6> kRomVectors = {0x43, 0xFE, 0xE2, 0xFC, 0x48, 0xFF};
constexpr uint64_t kTimerPeriod = 16422;  // CIA 1 timer A as the KERNAL sets it for PAL: 60 Hz

void Word(std::vector<uint8_t>& ram, uint16_t at, uint16_t value) {
  ram[at] = static_cast<uint8_t>(value);
  ram[at + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace

C64::C64(Drive1541& drive) : cpu_(*this), drive_(drive) {
  // The KERNAL's RAM vectors, BASIC's program start, the default channels,
  // the keyboard buffer's size, no key pressed.
  kernal_.RestoreVectors();
  Word(ram_, 0x2B, 0x0801);
  Word(ram_, 0x2D, 0x0803);
  ram_[0x99] = 0;
  ram_[0x9A] = 3;
  ram_[0x91] = 0xFF;
  ram_[0x0289] = 10;
  // The screen on with its usual scroll, no sprites.
  video_.reg[0x11] = 0x1B;
  video_.reg[0x16] = 0xC8;
  video_.reg[0x18] = 0x15;
  cia_.next_underflow = kTimerPeriod;
}

void C64::LoadPrg(std::span<const uint8_t> prg) {
  if (prg.size() < 2) return;
  const uint16_t at = static_cast<uint16_t>(prg[0] | prg[1] << 8);
  for (size_t i = 2; i < prg.size() && at + i - 2 < ram_.size(); ++i) ram_[at + i - 2] = prg[i];
}

uint8_t C64::PortOutput() const {
  // Lines set as inputs are pulled up.
  return static_cast<uint8_t>((port_ & ddr_) | ~ddr_);
}

bool C64::KernalVisible() const { return (PortOutput() & kHiram) != 0; }
bool C64::BasicVisible() const { return (PortOutput() & (kLoram | kHiram)) == (kLoram | kHiram); }
bool C64::IoVisible() const {
  const uint8_t p = PortOutput();
  return (p & (kLoram | kHiram)) != 0 && (p & kCharen) != 0;
}

uint8_t C64::Read(uint16_t address) {
  HoldForVideo();
  if (address == 0) return ddr_;
  if (address == 1) {
    // The six lines of the port, pulled up; the sense line low while a key is
    // down. Bits 6 and 7 have no lines and read 0.
    const uint8_t lines = recorder_.keys() != RecorderKeys::kNone ? 0x2F : 0x3F;
    return static_cast<uint8_t>((port_ & ddr_) | (lines & ~ddr_ & 0x3F));
  }
  if (address >= 0xD000 && address < 0xE000 && (PortOutput() & (kLoram | kHiram)) != 0) {
    // I/O, or the character ROM, which the model does not hold.
    return IoVisible() ? ReadIo(address) : 0;
  }
  // There are no ROM images: the ROMs read as 0 but for the KERNAL's
  // vectors, and running into them stops the run.
  if (address >= 0xE000 && KernalVisible()) {
    return address >= 0xFFFA ? kRomVectors[address - 0xFFFA] : 0;
  }
  if (address >= 0xA000 && address < 0xC000 && BasicVisible()) return 0;
  return ram_[address];
}

void C64::Write(uint16_t address, uint8_t value) {
  if (address <= 1) {
    const uint8_t before = PortOutput();
    (address == 0 ? ddr_ : port_) = value;
    PortChanged(before);
    return;
  }
  if (address >= 0xD000 && address < 0xE000 && IoVisible()) {
    WriteIo(address, value);
    return;
  }
  ram_[address] = value;  // under a ROM, writes reach the RAM
}

void C64::TimerTick() {
  const uint64_t behind = cpu_.cycles - cia_.next_underflow;
  cia_.next_underflow += (behind / kTimerPeriod + 1) * kTimerPeriod;
  cia_.flags |= 0x01;
  if (cia_.flags & cia_.mask) cpu_.irq_line = true;
}

Stop C64::Run(uint16_t address, uint64_t max_cycles) {
  // As SYS calls it: the return address on the stack, the registers from
  // $030C-$030F (zero), so interrupts enabled.
  cpu_.s = 0xFA;
  const uint16_t back = kReturnAddress - 1;
  ram_[0x0100 + cpu_.s--] = static_cast<uint8_t>(back >> 8);
  ram_[0x0100 + cpu_.s--] = static_cast<uint8_t>(back & 0xFF);
  cpu_.a = ram_[0x030C];
  cpu_.x = ram_[0x030D];
  cpu_.y = ram_[0x030E];
  cpu_.p = static_cast<uint8_t>(ram_[0x030F] | mos6502::kUnused);
  cpu_.pc = address;
  return Continue(max_cycles);
}

Stop C64::Continue(uint64_t max_cycles, bool until_waiting) {
  until_waiting_ = until_waiting;
  empty_key_reads_ = 0;
  const uint64_t limit = cpu_.cycles + max_cycles;
  while (cpu_.cycles < limit) {
    if (cpu_.pc == kReturnAddress) return Stop::kReturned;
    if (cpu_.cycles >= cia_.next_underflow) TimerTick();
    if (cpu_.cycles >= cia2_.next_underflow) Cia2Tick();
    // The tape's end.
    if (cpu_.cycles >= recorder_.tape_end_cycle()) SetRecorderKeys(RecorderKeys::kNone);
    if (cpu_.pc >= 0xE000 && KernalVisible()) {
      if (!kernal_.Serve()) return Stop::kUnknownRom;
      if (waiting_for_key_) {
        waiting_for_key_ = false;
        return Stop::kWaitingForKey;
      }
      continue;
    }
    if (cpu_.pc >= 0xA000 && cpu_.pc < 0xC000 && BasicVisible()) return Stop::kUnknownRom;
    if (cpu_.Step() == 0) return Stop::kIllegalOpcode;
  }
  return Stop::kCycleLimit;
}

}  // namespace c64sim
