// The KERNAL's files and channels as the ROM keeps them: OPEN enters the file
// in its table before it calls the device, so a failed OPEN leaves it there;
// looking a file up clears the status ST; a device that does not answer its
// TALK or LISTEN fails CHKIN and CHKOUT with error 5, and every error clears
// the channels back to keyboard and screen; CHRIN from the serial bus returns
// a carriage return without reading once ST is not 0, and from the keyboard
// it waits for a line ended by RETURN. The serial routines leave interrupts
// enabled. Times follow the serial bus's 2.5 ms a byte.
#include "tools/c64sim/c64sim.h"

namespace c64sim {

namespace {

constexpr uint16_t kStatus = 0x90;  // ST
constexpr uint16_t kFileCount = 0x98;
constexpr uint16_t kInputDevice = 0x99, kOutputDevice = 0x9A;
constexpr uint8_t kEoi = 0x40, kDeviceNotPresent = 0x80, kReadTimeout = 0x02;
constexpr size_t kMaxFiles = 10;

// KERNAL error numbers, returned in A with carry set.
constexpr uint8_t kTooManyFiles = 1, kFileOpen = 2, kFileNotOpen = 3, kNotPresent = 5,
                  kNotInputFile = 6, kNotOutputFile = 7;

constexpr uint64_t kSerialByte = 2460;  // one byte over the serial bus
constexpr uint64_t kAttention = 3000;   // TALK or LISTEN with its secondary address
constexpr uint64_t kScreenCharacter = 150;

}  // namespace

void Kernal::Error(uint8_t error) {
  Clrchn();
  SetA(error);
  SetCarry(true);
}

Kernal::Served Kernal::Open() {
  c64_.empty_key_reads_ = 0;  // busy with a device, not waiting for a key
  AddCycles(100);
  if (logical_ == 0) {
    Error(kNotInputFile);
    return Served::kReturn;
  }
  ram_[kStatus] = 0;
  if (files_.count(logical_) != 0) {
    Error(kFileOpen);
    return Served::kReturn;
  }
  if (files_.size() >= kMaxFiles) {
    Error(kTooManyFiles);
    return Served::kReturn;
  }
  const uint8_t secondary = secondary_ | 0x60;
  files_[logical_] = File{device_, secondary};
  ram_[kFileCount] = static_cast<uint8_t>(files_.size());
  SetCarry(false);
  if (device_ == 0 || device_ == 3) return Served::kReturn;
  if (!Serial(device_)) return Served::kUnknown;  // tape and RS-232 are not needed
  if ((secondary & 0x80) || name_.empty()) return Served::kReturn;
  // LISTEN with the secondary address, the name, UNLISTEN.
  AddCycles(kAttention);
  if (!DrivePresent(device_)) {
    ram_[kStatus] = kDeviceNotPresent;
    Error(kNotPresent);
    return Served::kReturn;
  }
  AddCycles(name_.size() * kSerialByte + kAttention);
  drive_.Open(secondary & 0x0F, name_, cpu_.cycles);
  cpu_.p &= ~mos6502::kInterrupt;
  return Served::kReturn;
}

Kernal::Served Kernal::Close() {
  c64_.empty_key_reads_ = 0;
  AddCycles(100);
  SetCarry(false);
  auto it = files_.find(cpu_.a);
  if (it == files_.end()) return Served::kReturn;
  const File f = it->second;
  if (Serial(f.device) && !(f.secondary & 0x80)) {
    AddCycles(2 * kAttention);
    if (DrivePresent(f.device)) drive_.Close(f.secondary & 0x0F);
    cpu_.p &= ~mos6502::kInterrupt;
  }
  files_.erase(it);
  ram_[kFileCount] = static_cast<uint8_t>(files_.size());
  return Served::kReturn;
}

Kernal::Served Kernal::Checkin(bool output) {
  c64_.empty_key_reads_ = 0;
  AddCycles(100);
  ram_[kStatus] = 0;
  auto it = files_.find(cpu_.x);
  if (it == files_.end()) {
    Error(kFileNotOpen);
    return Served::kReturn;
  }
  const File f = it->second;
  if (f.device == 1 || f.device == 2) return Served::kUnknown;  // tape and RS-232
  if (output && f.device == 0) {
    Error(kNotOutputFile);
    return Served::kReturn;
  }
  if (Serial(f.device)) {
    AddCycles(kAttention);
    cpu_.p &= ~mos6502::kInterrupt;
    if (!DrivePresent(f.device)) {
      ram_[kStatus] |= kDeviceNotPresent;
      Error(kNotPresent);
      return Served::kReturn;
    }
  }
  (output ? output_device_ : input_device_) = f.device;
  (output ? output_secondary_ : input_secondary_) = f.secondary;
  ram_[output ? kOutputDevice : kInputDevice] = f.device;
  SetCarry(false);
  return Served::kReturn;
}

void Kernal::Clrchn() {
  AddCycles(40);
  if (Serial(output_device_)) {  // UNLISTEN: the drive carries out what it was sent
    AddCycles(kAttention);
    if (DrivePresent(output_device_)) drive_.Unlisten(output_secondary_ & 0x0F, cpu_.cycles);
    cpu_.p &= ~mos6502::kInterrupt;
  }
  if (Serial(input_device_)) {  // UNTALK
    AddCycles(kAttention);
    cpu_.p &= ~mos6502::kInterrupt;
  }
  output_device_ = 3;
  input_device_ = 0;
  ram_[kOutputDevice] = 3;
  ram_[kInputDevice] = 0;
}

Kernal::Served Kernal::Chrin() {
  c64_.empty_key_reads_ = 0;
  SetCarry(false);
  if (input_device_ == 0) {  // the screen editor's line input, echoed
    if (c64_.line_.empty()) {
      size_t end = 0;
      while (end < c64_.keys_.size() && c64_.keys_[end] != 13) ++end;
      if (end == c64_.keys_.size()) return Served::kWaiting;
      for (size_t i = 0; i <= end; ++i) {
        c64_.line_ += static_cast<char>(c64_.keys_.front());
        c64_.keys_.pop_front();
      }
      for (char c : c64_.line_) c64_.Print(static_cast<uint8_t>(c));
    }
    SetA(static_cast<uint8_t>(c64_.line_.front()));
    c64_.line_.erase(0, 1);
    AddCycles(200);
    return Served::kReturn;
  }
  if (!Serial(input_device_)) {
    SetA(13);
    return Served::kReturn;
  }
  if (ram_[kStatus] != 0) {
    SetA(13);
    AddCycles(30);
    return Served::kReturn;
  }
  AddCycles(kSerialByte);
  cpu_.p &= ~mos6502::kInterrupt;
  if (!DrivePresent(input_device_)) {
    ram_[kStatus] |= kReadTimeout;
    SetA(0);
    return Served::kReturn;
  }
  bool eoi = false;
  uint64_t now = cpu_.cycles;
  const std::optional<uint8_t> byte = drive_.Receive(input_secondary_ & 0x0F, eoi, now);
  cpu_.cycles = now;
  if (!byte) {  // the drive went off while it was to send: the wait times out
    ram_[kStatus] |= kReadTimeout;
    SetA(0);
    return Served::kReturn;
  }
  SetA(*byte);
  if (eoi) ram_[kStatus] |= kEoi;
  return Served::kReturn;
}

void Kernal::Chrout(uint8_t c) {
  SetCarry(false);
  if (!Serial(output_device_)) {
    c64_.Print(c);
    AddCycles(kScreenCharacter);
    return;
  }
  c64_.empty_key_reads_ = 0;
  AddCycles(kSerialByte);
  cpu_.p &= ~mos6502::kInterrupt;
  if (DrivePresent(output_device_)) {
    drive_.Send(output_secondary_ & 0x0F, c);
  } else {
    ram_[kStatus] |= kDeviceNotPresent;
  }
}

}  // namespace c64sim
