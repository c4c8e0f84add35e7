// The image's CRC register, fast: the same remainder as CrcAddByte computes
// bit by bit (polynomial 0x04C11DB7, starting at 0, bytes from their most
// significant bit, no final XOR), a byte at a time from a table. The register
// is linear in the bytes, so the register of two pieces put together follows
// from the registers of the pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace decoder::recovery {

// The register after bytes, from register (not byte-reversed).
uint32_t CrcRegister(uint32_t reg, std::span<const uint8_t> bytes);
// The register of A followed by B, from A's and B's registers and B's length.
uint32_t CrcJoin(uint32_t a, uint32_t b, size_t b_bytes);
// A register in the tape's order (its bytes reversed), the form of OriginalCrc.
uint32_t TapeOrder(uint32_t reg);

}  // namespace decoder::recovery
