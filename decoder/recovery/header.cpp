// The header read with the last type-2 sync mark, its name put right.
#include "decoder/recovery/marks.h"
#include "decoder/recovery/state.h"

namespace decoder::recovery {

bool RecoverHeader(Decoder& d, RecoveryState& r, Tape& tape) {
  tape.TapeHeader = r.header;
  tape.TapeHeader[0] = 0;
  const NameMatch name = MatchVolumeName(r.header);
  if (name.valid && name.wrong_bits > 0) {
    PutVolumeName(tape.TapeHeader, name.segment);
    LogLine(d, "Recovery: the header's name had " + NumberText(name.wrong_bits) +
                   " wrong bits; read as RUZ_VOLUME_" + NumberText(name.segment));
  }
  // A disk's first segment while the disk begun before waits for its next
  // one: that one is lost.
  if (name.segment == 1 && d.Run.SegmentCounter > 0 && HeaderValid(r.header)) {
    GiveUpWaitingDisk(d, r);
  }
  // The header's log line gives the place where its last byte was read.
  const int64_t position = d.Run.SamplePosition;
  d.Run.SamplePosition = r.header_frame;
  const bool taken = TakeHeader(d, tape);
  d.Run.SamplePosition = position;
  return taken;
}

}  // namespace decoder::recovery
