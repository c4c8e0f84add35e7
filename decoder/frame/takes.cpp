// Takes merged (-M): the recordings are plays of one tape, decoded in turn. A
// disk is known in every take by its first header and its place on the tape;
// one proved in an earlier take is read again but not kept, and the run's
// result is the merged one.
#include <algorithm>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr char kScratchImage[] = "take9876.d64";

using TakenDisks = std::vector<Decoder::TakenDisk>;

Decoder::TakenDisk* WithId(TakenDisks& disks, int id) {
  for (Decoder::TakenDisk& disk : disks) {
    if (disk.Id == id) return &disk;
  }
  return nullptr;
}

Decoder::TakenDisk* Current(Decoder& d) {
  return WithId(d.TakenDisks, d.Run.CurrentDisk);
}

// A disk this take proved from a reading that was another disk's, which
// began alike: the image is that disk's, so it goes, and the disk is sought
// again.
void ForgetProof(Decoder& d, Decoder::TakenDisk& disk) {
  if (const std::optional<platform::FileId> id = platform::IdentifyFile(disk.Image)) {
    std::erase(d.ImagesWritten, *id);
  }
  platform::DeleteFile(disk.Image);
  ReportLine(d, "The take began a disk earlier: " + disk.Image + " held that disk and is removed");
  disk.ProvedIn = 0;
  disk.Image.clear();
  disk.Account.clear();
}

// The disk on the tape that this take has just met, by its first header: the
// first after the place the take has come to that it has not met yet. Two
// disks can begin alike (two blank disks, a disk sent twice), so the place
// tells them apart. A disk found nowhere is put in at the take's place.
TakenDisks::iterator PlaceOnTape(Decoder& d, const std::array<uint8_t, 32>& header) {
  TakenDisks& disks = d.TakenDisks;
  RunState& run = d.Run;
  const auto place = disks.begin() + static_cast<std::ptrdiff_t>(run.TapePlace);
  const auto unmet = [&](const Decoder::TakenDisk& disk) {
    return disk.Header == header && disk.MetIn != d.Take;
  };
  auto found = disks.end();
  // A take can start later on the tape, played again for a disk that
  // failed: its start is placed at a disk of that header no take has proved.
  if (run.TapePlace == 0) {
    found = std::find_if(disks.begin(), disks.end(), [&](const Decoder::TakenDisk& disk) {
      return unmet(disk) && disk.ProvedIn == 0;
    });
    if (found != disks.end() && std::find_if(disks.begin(), found, unmet) != found) {
      run.StartPlacedAt = found->Id;
    }
  }
  if (found == disks.end()) found = std::find_if(place, disks.end(), unmet);
  // The take's next disk has that header too, and none is ahead: the take
  // began at an earlier disk of it after all, and this is the disk its start
  // was placed at. The take's way along the tape is told again so.
  if (found == disks.end() && run.StartPlacedAt >= 0 && run.LastMet == run.StartPlacedAt) {
    const auto start =
        std::find_if(disks.begin(), disks.end(),
                     [&](const Decoder::TakenDisk& disk) { return disk.Id == run.StartPlacedAt; });
    const auto began = std::find_if(disks.begin(), start, unmet);
    if (start != disks.end() && began != start && !d.TapeSteps.empty()) {
      began->MetIn = d.Take;
      d.TapeSteps.back().To = began->Id;
      run.LastMet = began->Id;
      if (start->ProvedIn == d.Take) ForgetProof(d, *start);
      found = start;
    }
  }
  if (found == disks.end()) {
    Decoder::TakenDisk disk;
    disk.Header = header;
    disk.Id = static_cast<int>(disks.size());
    found = disks.insert(place, disk);
  }
  found->MetIn = d.Take;
  run.TapePlace = static_cast<size_t>(found - disks.begin()) + 1;
  StepTo(d, found->Id);
  return found;
}

// Where the disk with this Id stands on the tape, from 0; -1 for the start
// of a take and the disks' count for its end.
int TapeIndex(const Decoder& d, int id) {
  if (id == Decoder::kTapeEnd) return static_cast<int>(d.TakenDisks.size());
  for (size_t i = 0; i < d.TakenDisks.size(); ++i) {
    if (d.TakenDisks[i].Id == id) return static_cast<int>(i);
  }
  return -1;
}

// Whether a take read the tape from the disk at index from straight to the
// next one on the tape (or, past the last, to its end) without a block it
// could not read.
bool ReadCleanly(const Decoder& d, int from) {
  const int last = static_cast<int>(d.TakenDisks.size()) - 1;
  const int from_id = from < 0 ? -1 : d.TakenDisks[static_cast<size_t>(from)].Id;
  const int to_id =
      from >= last ? Decoder::kTapeEnd : d.TakenDisks[static_cast<size_t>(from) + 1].Id;
  return std::any_of(d.TapeSteps.begin(), d.TapeSteps.end(), [&](const Decoder::TapeStep& step) {
    return !step.Unread && step.From == from_id && step.To == to_id;
  });
}

// Whether the stretch of tape where a take could not read a block was read
// cleanly by the takes, from each disk on it to the next: then the block
// was one of those disks'. From a take's start only the last step into the
// disk it met can be known; to its end, the first step on.
bool ReadElsewhere(const Decoder& d, const Decoder::TapeStep& gap) {
  int from = TapeIndex(d, gap.From);
  int to = TapeIndex(d, gap.To);
  if (gap.From < 0 && gap.To == Decoder::kTapeEnd) return false;
  if (gap.From < 0) from = to - 1;
  if (gap.To == Decoder::kTapeEnd) to = from + 1;
  for (int i = from; i < to; ++i) {
    if (!ReadCleanly(d, i)) return false;
  }
  return from < to;
}

// "Disk 2", or the take's start or end, for the log.
std::string TapePlaceText(const Decoder& d, int id, const char* none) {
  for (size_t i = 0; i < d.TakenDisks.size(); ++i) {
    if (d.TakenDisks[i].Id == id) return "disk " + NumberText(static_cast<int32_t>(i) + 1);
  }
  return none;
}

// Which take gave which segment of the disk just proved, and what was
// repaired: "segment 1 from take 2, segment 2 from take 1. Repaired:
// segment 2 (byte 37 bit 1)".
std::string Account(const Decoder& d) {
  const RunState& run = d.Run;
  const size_t segments = std::min<size_t>(run.SegmentCounter + 1u, run.SegmentSources.size());
  const std::string own = "from take " + NumberText(d.Take);
  bool all_own = true;
  std::string text;
  for (size_t i = 0; i < segments; ++i) {
    const std::string& source = run.SegmentSources[i];
    all_own = all_own && (source.empty() || source == own);
    text += (i == 0 ? "segment " : ", segment ") + NumberText(static_cast<int32_t>(i) + 1) + " " +
            (source.empty() ? own : source);
  }
  if (all_own) text = "every segment " + own;
  std::string repaired;
  for (size_t i = 0; i < segments; ++i) {
    if (run.SegmentRepairs[i].empty()) continue;
    repaired += (repaired.empty() ? ". Repaired: segment " : ", segment ") +
                NumberText(static_cast<int32_t>(i) + 1) + " (" + run.SegmentRepairs[i] + ")";
  }
  return text + (repaired.empty() ? ". Nothing repaired" : repaired);
}

}  // namespace

void StepTo(Decoder& d, int id) {
  RunState& run = d.Run;
  d.TapeSteps.push_back({run.LastMet, id, run.UnreadSinceLastMet});
  run.LastMet = id;
  run.UnreadSinceLastMet = false;
}

void NoteRepair(Decoder& d, size_t segment, std::string_view how) {
  while (how.starts_with(' ')) how.remove_prefix(1);
  events::Repaired(d.Events, static_cast<int>(segment) + 1, how);
  if (segment < d.Run.SegmentRepairs.size()) d.Run.SegmentRepairs[segment] = how;
}

void ImageFailedEvent(Decoder& d, const std::string& image, std::string_view reason) {
  if (!d.Settings.MergeTakes) {
    events::ImageFailed(d.Events, image, reason);
  } else if (Decoder::TakenDisk* disk = Current(d)) {
    disk->Failed = Decoder::TakenDisk::Failure{image, std::string(reason), d.Events.disk, d.Take};
  }
}

void EndMergedRun(Decoder& d) {
  LogLine(d, "Takes merged:");
  for (size_t i = 0; i < d.TakenDisks.size(); ++i) {
    const Decoder::TakenDisk& disk = d.TakenDisks[i];
    const std::string number = "Disk " + NumberText(static_cast<int32_t>(i) + 1);
    LogLine(d, disk.ProvedIn == 0 ? number + ": proved in no take"
                                  : number + ", " + disk.Image + ": " + disk.Account);
  }
  for (auto gap = d.TapeSteps.begin(); gap != d.TapeSteps.end(); ++gap) {
    const auto same = [&](const Decoder::TapeStep& step) {
      return step.Unread && step.From == gap->From && step.To == gap->To;
    };
    if (!gap->Unread || ReadElsewhere(d, *gap) || std::any_of(d.TapeSteps.begin(), gap, same)) {
      continue;
    }
    LogLine(d, "A block between " + TapePlaceText(d, gap->From, "the start of a take") + " and " +
                   TapePlaceText(d, gap->To, "the end of the take") +
                   " was read in no take: a disk may be missing there");
  }
  for (const Decoder::TakenDisk& disk : d.TakenDisks) {
    if (disk.ProvedIn != 0 || !disk.Failed) continue;
    events::Stream at = d.Events;
    at.muted = false;
    at.disk = disk.Failed->Disk;
    at.take = disk.Failed->Take;
    events::ImageFailed(at, disk.Failed->Image, disk.Failed->Reason);
  }
}

bool ProvedInEarlierTake(Decoder& d, const std::array<uint8_t, 32>& header) {
  d.Run.ImageIsScratch = false;
  // Muted from here to the next disk's first header: a disk read again that
  // failed leaves later blocks, out of sequence now and no news either.
  d.Events.muted = false;
  const Decoder::TakenDisk& disk = *PlaceOnTape(d, header);
  d.Run.CurrentDisk = disk.Id;
  if (disk.ProvedIn != 0) {
    ReportLine(d, "Proved from take " + NumberText(disk.ProvedIn) + "; read again, not kept");
    d.Run.ImageIsScratch = true;
    d.Events.muted = true;
    return true;
  }
  return false;
}

bool OpenScratchImage(Decoder& d) {
  RunState& run = d.Run;
  if (CreateTemporaryFile(run.ImageFile, kScratchImage) != 0) {
    run.ErrorText = "Could not create file.";
    return false;
  }
  d.Settings.ImageName = run.ImageFile.name();
  run.ImageIsTemporary = true;
  run.ImageFileOpen = true;
  return true;
}

void DiskChecked(Decoder& d, bool proved) {
  RunState& run = d.Run;
  if (run.ImageIsScratch) {
    platform::DeleteFile(d.Settings.ImageName);
    run.ImageIsTemporary = false;
    run.ImageIsScratch = false;
    d.Events.muted = false;
    return;
  }
  if (!proved) return;
  if (Decoder::TakenDisk* disk = Current(d); disk && disk->ProvedIn == 0) {
    disk->ProvedIn = d.Take;
    disk->Image = d.Settings.ImageName;
    disk->Account = Account(d);
  }
}

void ProvedDiskFailed(Decoder& d) {
  RemoveTemporaryImage(d);
  d.Run.ImageIsScratch = false;
  d.Run.SegmentCounter = 0;
  ReportLine(d, "Not read cleanly in this take; the image proved before stands");
  ReportLine(d, "");
}

int MergedVerdict(const Decoder& d) {
  const bool all =
      std::all_of(d.TakenDisks.begin(), d.TakenDisks.end(),
                  [](const Decoder::TakenDisk& disk) { return disk.ProvedIn != 0; }) &&
      std::all_of(d.TapeSteps.begin(), d.TapeSteps.end(), [&d](const Decoder::TapeStep& step) {
        return !step.Unread || ReadElsewhere(d, step);
      });
  return all && !d.TakenDisks.empty() ? kStatusProved : kStatusFailed;
}

}  // namespace decoder
