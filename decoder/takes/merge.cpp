// A disk that failed in this take proved from every take's readings of it:
// each segment from a take whose check byte held, the others combined.
#include <algorithm>

#include "decoder/takes/takes.h"

namespace decoder::takes {

namespace {

// How far a dropout in one take may have moved its bits against another's.
constexpr int kMostShift = 24;

TakenDisk* Find(std::vector<TakenDisk>& disks, int id) {
  for (TakenDisk& disk : disks) {
    if (disk.id == id) return &disk;
  }
  return nullptr;
}

BitReading Bits(const recovery::SegmentRead& read) {
  return {read.values, read.confidence};
}

// The takes' readings of one segment lined up on the first and combined; the
// first's gaps stay where no other take was sure of the bits.
recovery::SegmentRead CombineReadings(const std::vector<const recovery::SegmentRead*>& reads) {
  std::vector<BitReading> bits;
  std::vector<int> shifts;
  for (const recovery::SegmentRead* read : reads) {
    bits.push_back(Bits(*read));
    shifts.push_back(shifts.empty() ? 0 : BestShift(bits.front(), bits.back(), kMostShift));
  }
  const BitReading combined = Combine(bits, shifts);
  recovery::SegmentRead out = *reads.front();
  out.values = combined.values;
  out.confidence = combined.confidence;
  std::erase_if(out.gaps, [&](const recovery::DataGap& gap) {
    return gap.bit < out.confidence.size() && out.confidence[gap.bit] != 0;
  });
  return out;
}

}  // namespace

void KeepReadings(std::vector<TakenDisk>& disks, int take, int id,
                  std::vector<std::optional<recovery::TakenReading>> readings) {
  TakenDisk* disk = Find(disks, id);
  if (disk == nullptr) {
    disks.push_back({id, {}});
    disk = &disks.back();
  }
  if (take < 1) return;
  if (disk->takes.size() < static_cast<size_t>(take)) disk->takes.resize(static_cast<size_t>(take));
  disk->takes[static_cast<size_t>(take) - 1] = std::move(readings);
}

void ForgetDisk(std::vector<TakenDisk>& disks, int id) {
  std::erase_if(disks, [id](const TakenDisk& disk) { return disk.id == id; });
}

bool ReadFromOtherTake(Decoder& d, recovery::RecoveryState& r, std::vector<TakenDisk>& disks,
                       int take, int id, int32_t size) {
  TakenDisk* disk = Find(disks, id);
  const size_t segment = d.Run.SegmentCounter;
  if (disk == nullptr) return false;
  for (size_t t = 0; t < disk->takes.size(); ++t) {
    // Only a take that read on past this segment: at the disk's last one
    // only the CRC can say which reading holds.
    if (static_cast<int>(t) + 1 == take || disk->takes[t].size() <= segment + 1) continue;
    const std::optional<recovery::TakenReading>& reading = disk->takes[t][segment];
    if (!reading || !reading->check_held || reading->read.size != size) continue;
    LogLine(d, "Takes: segment " + NumberText(static_cast<int32_t>(segment) + 1) +
                   " is taken from take " + NumberText(static_cast<int32_t>(t) + 1) +
                   ", which read it cleanly");
    if (segment < d.Run.SegmentSources.size()) {
      d.Run.SegmentSources[segment] = "from take " + NumberText(static_cast<int32_t>(t) + 1);
    }
    recovery::UseReading(d, r, *reading);
    return true;
  }
  return false;
}

bool ProveFromTakes(Decoder& d, recovery::RecoveryState& r, std::vector<TakenDisk>& disks, int take,
                    int id, int number) {
  TakenDisk* disk = Find(disks, id);
  if (disk == nullptr || take < 1 || disk->takes.size() < static_cast<size_t>(take)) return false;
  const auto& own = disk->takes[static_cast<size_t>(take) - 1];
  std::vector<std::vector<bool>> clean(disk->takes.size());
  std::vector<std::vector<bool>> present(disk->takes.size());
  size_t holding = 0;
  size_t segments = 0;
  for (size_t t = 0; t < disk->takes.size(); ++t) {
    for (const std::optional<recovery::TakenReading>& reading : disk->takes[t]) {
      present[t].push_back(reading.has_value());
      clean[t].push_back(reading && reading->check_held);
    }
    if (!disk->takes[t].empty()) ++holding;
    segments = std::max(segments, disk->takes[t].size());
  }
  // Only this take holds the disk, or it ended before the disk's last
  // segment: nothing to combine, or no CRC to prove it by.
  if (holding < 2 || own.size() < segments) return false;
  const std::vector<SegmentSource> plan = PlanDisk(clean, present);
  std::vector<recovery::SegmentRead> reads;
  for (size_t s = 0; s < plan.size(); ++s) {
    const SegmentSource& source = plan[s];
    if (source.take >= 0) {
      reads.push_back(disk->takes[static_cast<size_t>(source.take)][s]->read);
      continue;
    }
    if (source.combined.empty()) return false;
    std::vector<const recovery::SegmentRead*> parts;
    for (const int t : source.combined) {
      const recovery::SegmentRead& read = disk->takes[static_cast<size_t>(t)][s]->read;
      if (read.size == disk->takes[static_cast<size_t>(source.combined.front())][s]->read.size) {
        parts.push_back(&read);
      }
    }
    reads.push_back(CombineReadings(parts));
  }
  LogLine(d, "Takes: the disk failed in every take so far; its segments are taken from them all");
  if (!recovery::ProveReadings(d, r, reads)) {
    LogLine(d, "Takes: no combination of the takes is proved by the disk's CRC");
    return false;
  }
  LogLine(d, PlanText(number, plan));
  for (size_t s = 0; s < plan.size() && s < d.Run.SegmentSources.size(); ++s) {
    d.Run.SegmentSources[s] = SourceText(plan[s]);
  }
  ForgetDisk(disks, id);
  return true;
}

}  // namespace decoder::takes
