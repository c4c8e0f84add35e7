// Takes merged (-M): the recordings are plays of one tape, decoded in turn. A
// disk is known in every take by its first header; one proved in an earlier
// take is read again but not kept, and the run's result is the merged one.
#include <algorithm>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr char kScratchImage[] = "take9876.d64";

Decoder::TakenDisk* Find(Decoder& d, const std::array<uint8_t, 32>& header, bool proved) {
  for (Decoder::TakenDisk& disk : d.TakenDisks) {
    if (disk.header == header && (disk.proved_in != 0) == proved) return &disk;
  }
  return nullptr;
}

}  // namespace

bool ProvedInEarlierTake(Decoder& d, const std::array<uint8_t, 32>& header) {
  d.run.ImageIsScratch = false;
  if (const Decoder::TakenDisk* disk = Find(d, header, true); disk && disk->proved_in < d.take) {
    ReportLine(d, "Proved from take " + NumberText(disk->proved_in) + "; read again, not kept");
    d.run.ImageIsScratch = true;
    return true;
  }
  if (Find(d, header, false) == nullptr) d.TakenDisks.push_back({header, 0});
  d.run.CurrentHeader = header;
  return false;
}

bool OpenScratchImage(Decoder& d) {
  RunState& run = d.run;
  if (CreateTemporaryFile(run.ImageFile, kScratchImage) != 0) {
    run.ErrorText = "Could not create file.";
    return false;
  }
  d.settings.ImageName = run.ImageFile.name();
  run.ImageIsTemporary = true;
  run.ImageFileOpen = true;
  return true;
}

void DiskChecked(Decoder& d, bool proved) {
  RunState& run = d.run;
  if (run.ImageIsScratch) {
    platform::DeleteFile(d.settings.ImageName);
    run.ImageIsTemporary = false;
    run.ImageIsScratch = false;
    return;
  }
  if (!proved) return;
  if (Decoder::TakenDisk* disk = Find(d, run.CurrentHeader, false)) disk->proved_in = d.take;
}

void ProvedDiskFailed(Decoder& d) {
  RemoveTemporaryImage(d);
  d.run.ImageIsScratch = false;
  d.run.SegmentCounter = 0;
  ReportLine(d, "Not read cleanly in this take; the image proved before stands");
  ReportLine(d, "");
}

int MergedVerdict(const Decoder& d) {
  const bool all = std::all_of(d.TakenDisks.begin(), d.TakenDisks.end(),
                               [](const Decoder::TakenDisk& disk) { return disk.proved_in != 0; });
  return all && !d.TakenDisks.empty() ? kStatusProved : kStatusFailed;
}

}  // namespace decoder
