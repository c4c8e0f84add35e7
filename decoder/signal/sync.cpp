// The sync search: every block on tape follows a mark of ten bytes, the
// countdown 9 to 1 and a type byte; the decoder reads bit by bit until the
// last 80 bits are the mark it wants, which also aligns the bytes after it.
#include "decoder/signal/signal.h"
#include "decoder/signal/sync_mark.h"

namespace decoder {

bool FindSync(Decoder& d, Detector& det, SyncType type) {
  const Bits80 pattern = SyncPattern(static_cast<uint8_t>(type));
  Bits80 window;
  ResetDetector(det);
  bool found = false;
  while (!d.Reader.SoundEnded && !d.Run.StopRequested && !found) {
    window.Push(ReadBit(d, det));
    if (window == pattern) {
      found = true;
      d.Run.SyncSeen = true;
      LogLine(d, "SYNC type " + NumberText(static_cast<int32_t>(type)) + " found at " +
                     NumberText(static_cast<int32_t>(d.Run.SamplePosition)));
    }
  }
  if (!d.Run.StopRequested) d.Run.ErrorText = "End of file";
  return found && !d.Reader.SoundEnded && !d.Run.StopRequested;
}

}  // namespace decoder
