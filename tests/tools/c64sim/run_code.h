// A few bytes of 6502 code run in the C64 model, for its tests.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/c64sim/c64sim.h"
#include "tools/d64/d64.h"

namespace c64sim_test {

// The code put at $1000 and run there as a SYS.
inline c64sim::Stop RunCode(c64sim::C64& c64, std::vector<uint8_t> code, uint64_t cycles = 100000) {
  code.insert(code.begin(), {0x00, 0x10});
  c64.LoadPrg(code);
  return c64.Run(0x1000, cycles);
}

// A drive with an empty formatted disk and a C64 on it.
struct Bench {
  c64sim::Drive1541 drive{d64::EmptyDisk("TEST", "01")};
  c64sim::C64 c64{drive};
};

}  // namespace c64sim_test
