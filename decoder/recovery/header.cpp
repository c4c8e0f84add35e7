// The header read with the last type-2 sync mark, its name put right.
#include "decoder/recovery/detail/marks.h"
#include "decoder/recovery/detail/state.h"

namespace decoder {

namespace {

// A disk's first segment while the disk begun before still waits for its
// next one: that one is lost. Where a segment of the waiting disk failed its
// check byte, it could only have been proved with the rest of the disk, so
// the disk is given up as the driver gives up a failed segment, and the new
// one begins. (With every check byte held the header stays out of sequence,
// as without -A.)
void GiveUpWaitingDisk(Decoder& d, const RecoveryState& r) {
  RunState& run = d.run;
  bool failed = false;
  for (size_t i = 0; i < run.SegmentCounter && i < r.disk.size(); ++i) {
    failed = failed || (r.disk[i] && !r.disk[i]->check_held);
  }
  if (!failed) return;
  LogLine(d, "Recovery: segment " + NumberText(run.SegmentCounter + 1) +
                 " of the disk never came; the disk is given up");
  run.ErrorText = "Failed checksum in segment";
  ReportLine(d, "Decoding error: " + run.ErrorText);
  ReportLine(d, "Skipping to the next disk image");
  ReportLine(d, "");
  ReportLine(d, "Seeking for disk image file...");
  run.SegmentCounter = 0;
  run.ImageByteCount = 0;
}

}  // namespace

bool RecoverHeader(Decoder& d, RecoveryState& r, Tape& tape) {
  tape.TapeHeader = r.header;
  tape.TapeHeader[0] = 0;
  const recovery::NameMatch name = recovery::MatchVolumeName(r.header);
  if (name.valid && name.wrong_bits > 0) {
    recovery::PutVolumeName(tape.TapeHeader, name.segment);
    LogLine(d, "Recovery: the header's name had " + NumberText(name.wrong_bits) +
                   " wrong bits; read as RUZ_VOLUME_" + NumberText(name.segment));
  }
  if (name.segment == 1 && d.run.SegmentCounter > 0 && recovery::HeaderValid(r.header)) {
    GiveUpWaitingDisk(d, r);
  }
  // The header's log line gives the place where its last byte was read.
  const int64_t position = d.run.SamplePosition;
  d.run.SamplePosition = r.header_frame;
  const bool taken = TakeHeader(d, tape);
  d.run.SamplePosition = position;
  return taken;
}

}  // namespace decoder
