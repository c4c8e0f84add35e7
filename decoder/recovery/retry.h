// Proving a disk, reading its segments again with other settings when the
// first reading is not proved.
#pragma once

#include <cstddef>
#include <cstdint>

#include "decoder/recovery/proof.h"
#include "decoder/recovery/state.h"

namespace decoder::recovery {

// Moves the reader to frame (or as near before it as the file allows); the
// frame it is at.
int64_t SeekFrame(Decoder& d, int64_t frame);

// Proves segments 0 to last of the current disk; where that fails, reads
// the failed segments again (all of them when every check byte held) with
// each other setting in turn, and tries again. The reader and the decoding
// position are as before afterwards.
Proof ProveWithRetries(Decoder& d, RecoveryState& r, size_t last);

}  // namespace decoder::recovery
