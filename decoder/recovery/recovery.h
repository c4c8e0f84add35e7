// Recovery mode (-A): a bit source made for damaged recordings (noisy,
// inverted, filtered, drifting, clipped, with dropouts), tolerant sync marks
// and header names, and the repair of segments whose check byte fails, each
// repair taken only when the image's CRC proves it. These stages stand in
// for the sync search, the header and the segment of the faithful decoder;
// the driver, its messages and the naming stay as they are.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoder/frame/frame.h"
#include "decoder/recovery/segment_read.h"
#include "decoder/signal/signal.h"
#include "decoder/tape/tape.h"

namespace decoder::recovery {

struct RecoveryState;
struct RecoveryEnd {
  void operator()(RecoveryState* r) const;
};
using Recovery = std::unique_ptr<RecoveryState, RecoveryEnd>;

// Starts recovery where decoding starts. rate_hz is the WAV header's, 0 for
// a raw file (the assessment's cycle lengths then stand in for it).
Recovery StartRecovery(Decoder& d, uint32_t rate_hz, const Assessment& a);

// The sync mark of type, with a few wrong bits allowed. For a header's mark
// both polarities are searched and the header after it is read too: the
// polarity whose header is valid is taken.
bool RecoverSync(Decoder& d, RecoveryState& r, SyncType type);
// The header read with the last type-2 mark, its name put right where a few
// bits are wrong, checked as ReadHeader checks it.
bool RecoverHeader(Decoder& d, RecoveryState& r, Tape& tape);
// The data field and check byte, every bit with its confidence. A failed
// check byte is repaired; at the disk's last segment the whole disk is proved
// by its CRC, read again with other settings if need be, and the image
// written so far is put right. A segment whose data a new leader and header
// mark end, or one that failed far below the level of the others, is read
// again after that header when it names the same segment (the first was an
// echo); otherwise the recording is read on from that mark.
bool RecoverSegment(Decoder& d, RecoveryState& r, Tape& tape);

// Several takes of one tape (-M): one take's reading of a segment of the
// current disk (its bits, their confidences, the gaps), and whether its
// check byte held.
struct TakenReading {
  SegmentRead read;
  bool check_held = false;
};
// The current disk's segments as this take read them, in order; none for a
// segment not read.
std::vector<std::optional<TakenReading>> DiskReadings(const RecoveryState& r);
// The current disk proved from readings given in place of this take's (the
// other takes' where their check byte held, combined readings elsewhere),
// one per segment up to the one just read: true when its CRC proves them,
// repaired where need be. The image written so far is then put right and the
// last segment is in the segment buffer, as RecoverSegment leaves it.
bool ProveReadings(Decoder& d, RecoveryState& r, const std::vector<SegmentRead>& reads);
// The segment just read, which failed, taken from another take's reading
// whose check byte held: it goes into the segment buffer as RecoverSegment
// puts a segment there, and the disk is read on.
void UseReading(Decoder& d, RecoveryState& r, const TakenReading& reading);

}  // namespace decoder::recovery
