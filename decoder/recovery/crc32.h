// The image's CRC register, fast: the same remainder as CrcAddByte computes
// bit by bit (polynomial 0x04C11DB7, starting at 0, bytes from their most
// significant bit, no final XOR), eight bytes at a time from tables. The register
// is linear in the bytes, so the register of two pieces put together follows
// from the registers of the pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "decoder/tape/crc_form.h"

namespace decoder::recovery {

// A register in the tape's order (its bytes reversed) is the form of
// OriginalCrc.
using decoder::ReverseBytes;

// The register after bytes, from register (not byte-reversed).
uint32_t CrcRegister(uint32_t reg, std::span<const uint8_t> bytes);
// What a register is multiplied by while so many bytes more go through it.
uint32_t CrcShift(size_t bytes);
// The register of A followed by B, from A's and B's registers and the shift
// of B's length.
uint32_t CrcJoin(uint32_t a, uint32_t b, uint32_t b_shift);

}  // namespace decoder::recovery
