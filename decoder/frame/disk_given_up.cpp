// A disk that cannot be finished: its segment due next never comes, because
// the next disk begins or the recording ends first.
#include "decoder/frame/frame.h"

namespace decoder {

void CloseImage(Decoder& d) {
  if (d.Run.ImageFileOpen) d.Run.ImageFile.Close();
  d.Run.ImageFileOpen = false;
}

void RemoveTemporaryImage(Decoder& d) {
  if (!d.Run.ImageFileOpen || !d.Run.ImageIsTemporary) return;
  CloseImage(d);
  d.Run.ImageIsTemporary = false;
  platform::DeleteFile(d.Settings.ImageName);
}

void GiveUpDisk(Decoder& d, std::string_view why) {
  RunState& run = d.Run;
  // As a segment that fails to decode is reported.
  const std::string line = "Decoding error: " + std::string(why);
  events::SegmentFailed(d.Events, run.SegmentCounter + 1, line);
  ReportLine(d, line);
  const bool going_on = !run.StopRequested && !d.Reader.SoundEnded;
  if (going_on) ReportLine(d, "Skipping to the next disk image");
  ReportLine(d, "");
  RemoveTemporaryImage(d);
  CloseImage(d);
  run.SegmentCounter = 0;
  run.ImageByteCount = 0;
  if (going_on) ReportLine(d, "Seeking for disk image file...");
}

std::string MissingSegmentText(const RunState& run) {
  return "Segment " + NumberText(run.SegmentCounter + 1) + " never came";
}

}  // namespace decoder
