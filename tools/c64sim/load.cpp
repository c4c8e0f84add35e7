// LOAD from a tape image as the KERNAL's LOAD does it, and RUN as far as the
// SYS that starts a machine-code program.
#include <cctype>
#include <stdexcept>

#include "tools/c64sim/c64sim.h"
#include "tools/c64tape/c64tape.h"

namespace c64sim {

namespace {

constexpr uint8_t kRelocatable = 1, kAbsolute = 3;
constexpr uint8_t kSysToken = 0x9E;

// The first good copy among the copies of a block from index at: the first
// copy or, when it has errors, its repeat. at is moved past the block.
const c64tape::BlockCopy* GoodCopy(const std::vector<c64tape::BlockCopy>& copies, size_t& at) {
  const c64tape::BlockCopy* good = nullptr;
  if (at < copies.size() && copies[at].kind == c64tape::CopyKind::kFirst) {
    if (copies[at].Good()) good = &copies[at];
    ++at;
  }
  if (at < copies.size() && copies[at].kind == c64tape::CopyKind::kRepeat) {
    if (good == nullptr && copies[at].Good()) good = &copies[at];
    ++at;
  }
  return good;
}

}  // namespace

std::string C64::LoadTap(std::span<const uint8_t> tap) {
  for (uint8_t c : std::string_view("LOAD\rPRESS PLAY ON TAPE\r")) Print(c);
  SetRecorderKeys(RecorderKeys::kPlay);  // and left down
  for (uint8_t c : std::string_view("OK\r\rSEARCHING\r")) Print(c);
  std::vector<c64tape::BlockCopy> copies;
  try {
    copies = c64tape::ReadTap(tap);
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  // LOAD plays the tape through: the time it takes.
  uint64_t cycles = 0;
  for (size_t i = c64tape::kTapHeaderSize; i < tap.size(); ++i) cycles += tap[i] * 8u;
  cpu_.cycles += cycles;

  size_t at = 0;
  const c64tape::BlockCopy* header = GoodCopy(copies, at);
  if (header == nullptr || header->bytes.size() != c64tape::kHeaderBlockSize ||
      (header->bytes[0] != kRelocatable && header->bytes[0] != kAbsolute)) {
    return "no program header on the tape";
  }
  const std::vector<uint8_t>& h = header->bytes;
  std::string name(h.begin() + 5, h.begin() + 5 + c64tape::kNameSize);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  for (uint8_t c : "FOUND " + name + "\rLOADING\r") Print(c);
  const c64tape::BlockCopy* data = GoodCopy(copies, at);
  const unsigned start = h[1] | h[2] << 8, end = h[3] | h[4] << 8;
  if (data == nullptr || end <= start || data->bytes.size() != end - start) {
    for (uint8_t c : std::string_view("?LOAD  ERROR\rREADY.\r")) Print(c);
    return "?LOAD  ERROR";
  }
  const unsigned to = h[0] == kRelocatable ? (ram_[0x2B] | ram_[0x2C] << 8) : start;
  for (size_t i = 0; i < data->bytes.size(); ++i) ram_[(to + i) & 0xFFFF] = data->bytes[i];
  const unsigned last = to + static_cast<unsigned>(data->bytes.size());
  ram_[0x2D] = static_cast<uint8_t>(last);
  ram_[0x2E] = static_cast<uint8_t>(last >> 8);
  // The tape routines leave the interlock set and the motor off.
  ram_[0xC0] = 0x17;
  Write(1, static_cast<uint8_t>(port_ | 0x20));
  for (uint8_t c : std::string_view("READY.\r")) Print(c);
  return "";
}

std::optional<uint16_t> C64::BasicSysAddress() const {
  const unsigned start = ram_[0x2B] | ram_[0x2C] << 8;
  if ((ram_[start] | ram_[start + 1]) == 0) return std::nullopt;  // no program
  size_t at = start + 4;  // after the link and the line number
  while (ram_[at] == ' ') ++at;
  if (ram_[at++] != kSysToken) return std::nullopt;
  while (ram_[at] == ' ') ++at;
  unsigned address = 0;
  const size_t digits = at;
  while (std::isdigit(ram_[at]) && address <= 0xFFFF) address = address * 10 + (ram_[at++] - '0');
  if (at == digits || address > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(address);
}

Stop C64::RunBasic(uint64_t max_cycles) {
  for (uint8_t c : std::string_view("RUN\r")) Print(c);
  const std::optional<uint16_t> sys = BasicSysAddress();
  if (!sys) return Stop::kUnknownRom;
  return Run(*sys, max_cycles);
}

}  // namespace c64sim
