// The KERNAL's 60 Hz interrupt, its NMI handler and its RAM vectors, and the
// keyboard. The interrupt entry saves A, X and Y and goes on through the RAM
// vector at $0314, normally to the main routine, which counts the jiffy
// clock, notes whether RUN/STOP is down, runs the cassette motor, scans the
// keyboard and acknowledges the timer. The NMI goes on through $0318.
//
// The motor logic, as the ROM has it: with no recorder key down it clears the
// interlock at $C0 and switches the motor off; with a key down and the
// interlock 0 it switches the motor on. A program that wants the motor off
// while a key is down must therefore keep $C0 non-zero.
#include <array>

#include "tools/c64sim/c64sim.h"

namespace c64sim {

namespace {

constexpr uint16_t kJiffy = 0xA0;      // 3 bytes, most significant first
constexpr uint16_t kStopKey = 0x91;    // $7F while RUN/STOP is down
constexpr uint16_t kInterlock = 0xC0;  // cassette motor interlock
constexpr uint16_t kKeyCount = 0xC6, kKeyBuffer = 0x0277, kKeyBufferSize = 0x0289;
constexpr uint8_t kSense = 0x10, kMotorOff = 0x20;
constexpr uint32_t kJiffiesPerDay = 5184000;
constexpr uint64_t kKeyHeld = kCyclesPerSecond / 5;  // a key press lasts this long
constexpr int kKeyboardPolls = 200;  // GETIN finding nothing this often: waiting for a key
constexpr uint64_t kPollGap = 5000;  // cycles at most between two such polls
constexpr uint8_t kRunStop = 3;

}  // namespace

void C64::TypeKeys(std::string_view keys) {
  for (char k : keys) keys_.push_back(static_cast<uint8_t>(k));
}

void C64::PressRunStop() {
  run_stop_pressed_ = true;
  run_stop_until_ = cpu_.cycles + kKeyHeld;
}

Kernal::Served Kernal::Interrupt() {
  // PHA, TXA, PHA, TYA, PHA; then BRK or IRQ by the B bit of the pushed P.
  const uint8_t p = ram_[0x0100 + static_cast<uint8_t>(cpu_.s + 1)];
  ram_[0x0100 + cpu_.s--] = cpu_.a;
  ram_[0x0100 + cpu_.s--] = cpu_.x;
  ram_[0x0100 + cpu_.s--] = cpu_.y;
  cpu_.x = cpu_.s;
  cpu_.a = p & mos6502::kBreak;
  const uint16_t vector = (p & mos6502::kBreak) ? 0x0316 : 0x0314;
  cpu_.pc = static_cast<uint16_t>(ram_[vector] | ram_[vector + 1] << 8);
  AddCycles(29);
  return Served::kJumped;
}

void Kernal::InterruptService() {
  // A key the user was waiting to press: down from this tick on.
  std::optional<uint8_t> pressed;
  if (c64_.run_stop_pressed_) {
    pressed = kRunStop;
    c64_.run_stop_pressed_ = false;
  } else if (c64_.key_wanted_ && !c64_.keys_.empty()) {
    pressed = c64_.keys_.front();
    c64_.keys_.pop_front();
    c64_.key_wanted_ = false;
    if (*pressed == kRunStop) c64_.run_stop_until_ = cpu_.cycles + kKeyHeld;
  }

  // The jiffy clock, and RUN/STOP as the keyboard shows it now.
  uint32_t jiffies = ram_[kJiffy] << 16 | ram_[kJiffy + 1] << 8 | ram_[kJiffy + 2];
  jiffies = (jiffies + 1) % kJiffiesPerDay;
  ram_[kJiffy] = static_cast<uint8_t>(jiffies >> 16);
  ram_[kJiffy + 1] = static_cast<uint8_t>(jiffies >> 8);
  ram_[kJiffy + 2] = static_cast<uint8_t>(jiffies);
  ram_[kStopKey] = cpu_.cycles < c64_.run_stop_until_ ? 0x7F : 0xFF;

  // The cassette motor.
  const uint8_t port = c64_.port_;
  if (c64_.recorder_.keys() == RecorderKeys::kNone) {
    ram_[kInterlock] = 0;
    c64_.Write(1, port | kMotorOff);
  } else if (ram_[kInterlock] == 0) {
    c64_.Write(1, port & 0x1F);
  }

  // The keyboard scan: the key into the buffer.
  if (pressed && ram_[kKeyCount] < ram_[kKeyBufferSize]) {
    ram_[kKeyBuffer + ram_[kKeyCount]++] = *pressed;
  }

  // LDA $DC0D: the timer's interrupt acknowledged.
  c64_.cia_.flags = 0;
  cpu_.irq_line = false;
  c64_.cia_.column = 0x7F;
  AddCycles(380);
}

void Kernal::RestoreVectors() {
  // IRQ, BRK, NMI, OPEN, CLOSE, CHKIN, CHKOUT, CLRCHN, CHRIN, CHROUT, STOP,
  // GETIN, CLALL, the monitor's, LOAD, SAVE: the ROM's table at $FD30.
  constexpr std::array<uint16_t, 16> kVectors = {0xEA31, 0xFE66, 0xFE47, 0xF34A, 0xF291, 0xF20E,
                                                 0xF250, 0xF333, 0xF157, 0xF1CA, 0xF6ED, 0xF13E,
                                                 0xF32F, 0xFE66, 0xF4A5, 0xF5ED};
  for (size_t i = 0; i < kVectors.size(); ++i) {
    ram_[0x0314 + 2 * i] = static_cast<uint8_t>(kVectors[i]);
    ram_[0x0315 + 2 * i] = static_cast<uint8_t>(kVectors[i] >> 8);
  }
}

Kernal::Served Kernal::Nmi() {
  // All of CIA 2's interrupts off and the one that came acknowledged, then
  // those the RS-232 routines use (their enables at $02A1) on again; a CIA 2
  // source left on by another program stays off. RUN/STOP held with RESTORE
  // is BASIC's warm start, which the model does not serve.
  c64_.WriteCia2(0xDD0D, 0x7F);
  const uint8_t icr = c64_.ReadCia2(0xDD0D);
  if ((icr & 0x80) == 0 && cpu_.cycles < c64_.run_stop_until_) return Served::kUnknown;
  c64_.WriteCia2(0xDD0D, ram_[0x02A1]);
  AddCycles(60);
  cpu_.ReturnFromInterrupt();
  return Served::kJumped;
}

Kernal::Served Kernal::Getin() {
  AddCycles(150);
  SetCarry(false);
  const uint8_t count = ram_[kKeyCount];
  if (count > 0) {
    SetA(ram_[kKeyBuffer]);
    for (uint8_t i = 1; i < count; ++i) ram_[kKeyBuffer + i - 1] = ram_[kKeyBuffer + i];
    ram_[kKeyCount] = count - 1;
    c64_.empty_key_reads_ = 0;
    cpu_.p &= ~mos6502::kInterrupt;
    return Served::kReturn;
  }
  SetA(0);
  // Polls close together, and nothing else done between: waiting for a key.
  if (cpu_.cycles - c64_.last_empty_key_read_ > kPollGap) c64_.empty_key_reads_ = 0;
  c64_.last_empty_key_read_ = cpu_.cycles;
  if (!c64_.keys_.empty()) {
    c64_.key_wanted_ = true;
  } else if (++c64_.empty_key_reads_ >= kKeyboardPolls && c64_.until_waiting_) {
    c64_.empty_key_reads_ = 0;
    c64_.waiting_for_key_ = true;
  }
  return Served::kReturn;
}

Kernal::Served Kernal::StopKey() {
  // Z set when RUN/STOP was down at the last interrupt; then the channels
  // are cleared and the keyboard buffer emptied.
  AddCycles(20);
  const uint8_t key = ram_[kStopKey];
  const bool stop = key == 0x7F;
  if (stop) {
    Clrchn();
    ram_[kKeyCount] = 0;
  }
  cpu_.a = stop ? 0 : key;
  cpu_.p = static_cast<uint8_t>((cpu_.p & ~mos6502::kZero) | (stop ? mos6502::kZero : 0));
  return Served::kReturn;
}

}  // namespace c64sim
