// A disk's readings handed out to be combined with other takes', and the
// disk proved from readings handed in.
#include <algorithm>

#include "decoder/recovery/proof.h"
#include "decoder/recovery/state.h"

namespace decoder::recovery {

// Carries a disk's segment readings out of the recovery state and back in. A reading's place in
// the list is its segment's index, so an empty slot between two read ones stays, while empty slots
// at the end are dropped: with only segment 0 read, the list has one entry. Readings handed in
// either replace the disk's once a proof holds, or one is set down as the current segment.
std::vector<std::optional<TakenReading>> DiskReadings(const RecoveryState& r) {
  std::vector<std::optional<TakenReading>> readings;
  for (const std::optional<DiskSegment>& s : r.disk) {
    if (s) {
      readings.push_back(TakenReading{s->read, s->check_held});
    } else {
      readings.emplace_back();
    }
  }
  while (!readings.empty() && !readings.back()) readings.pop_back();
  return readings;
}

bool ProveReadings(Decoder& d, RecoveryState& r, const std::vector<SegmentRead>& reads) {
  if (reads.empty() || reads.size() > r.disk.size()) return false;
  std::vector<const SegmentRead*> pointers;
  for (const SegmentRead& read : reads) pointers.push_back(&read);
  Proof proof;
  {
    // The block ends the search's account before the result is looked at, so a failed proof is
    // charged to the run's work too.
    SearchWork work(r, d);
    ProofBudget budget;
    budget.work_left = work.left();
    proof = FindProof(pointers, budget, [&d] { return AskedToStop(d); });
  }
  // Up to here the disk's segments are untouched, so a failure leaves them as they were.
  if (!proof.proved || d.Run.StopRequested) return false;
  const size_t last = reads.size() - 1;
  for (size_t i = 0; i <= last; ++i) {
    // A segment already there keeps its polarity and sync position; only an empty slot starts from
    // defaults.
    if (!r.disk[i]) r.disk[i].emplace();
    r.disk[i]->read = reads[i];
    r.disk[i]->written.clear();  // this take wrote other readings, if any
    r.disk[i]->check_held = true;
  }
  TakeProof(d, r, proof, last);
  WriteDisk(d, r, last);
  d.Run.ErrorText.clear();
  return true;
}

void UseReading(Decoder& d, RecoveryState& r, const TakenReading& reading) {
  const size_t index = d.Run.SegmentCounter;
  if (index >= r.disk.size()) return;
  // Replaces whatever the slot held, a pending quick reading included.
  DiskSegment& s = r.disk[index].emplace();
  s.read = reading.read;
  s.bytes = BytesOf(reading.read);
  s.written = s.bytes;
  s.check_held = reading.check_held;
  // Copies only the data field; the check byte after it in bytes is left out.
  std::copy(s.bytes.begin(), s.bytes.begin() + s.read.size, d.Run.SegmentBuffer.begin() + 2);
  d.Run.ErrorText.clear();
}

}  // namespace decoder::recovery
