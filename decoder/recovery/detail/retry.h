// Proving a disk, reading its segments again with other settings when the
// first reading is not proved.
#pragma once

#include <cstddef>

#include "decoder/recovery/detail/proof.h"
#include "decoder/recovery/detail/state.h"

namespace decoder::recovery {

// Proves segments 0 to last of the current disk; where that fails, reads
// the failed segments again (all of them when every check byte held) with
// each other setting in turn, and tries again. The reader and the decoding
// position are as before afterwards.
Proof ProveWithRetries(Decoder& d, RecoveryState& r, size_t last);

}  // namespace decoder::recovery
