// A disk that waits for a segment that is not coming.
#include "decoder/recovery/state.h"

namespace decoder::recovery {

bool GiveUpWaitingDisk(Decoder& d, const RecoveryState& r) {
  RunState& run = d.Run;
  bool failed = false;
  for (size_t i = 0; i < run.SegmentCounter && i < r.disk.size(); ++i) {
    failed = failed || (r.disk[i] && !r.disk[i]->check_held);
  }
  if (!failed || run.StopRequested) return false;
  LogLine(d, "Recovery: segment " + NumberText(run.SegmentCounter + 1) +
                 " of the disk never came; the disk is given up");
  GiveUpDisk(d, kFailedChecksum);
  return true;
}

}  // namespace decoder::recovery
