// Recovery's own stages on input from the fuzzer's bytes, without a
// recording: half-cycle lengths into the cycle readers of both polarities,
// their bits into the tolerant sync marks, and bits with confidences and
// gaps into the repair search and the proof of a disk of up to three
// segments. Fast enough for thousands of runs a second: the search's budget
// is small.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "decoder/recovery/candidates.h"
#include "decoder/recovery/cycles.h"
#include "decoder/recovery/marks.h"
#include "decoder/recovery/proof.h"

namespace {

using namespace decoder::recovery;

// The bytes as half-cycles: each a length of 1 to 64 frames in quarters.
void Cycles(const uint8_t* data, size_t size) {
  CycleReader rising(true, {});
  CycleReader falling(false, {});
  EventQueue queue;
  const Bits80 mark = SyncPattern(0);
  Bits80 window;
  double time = 0;
  for (size_t i = 0; i < size; ++i) {
    time += (1 + data[i]) / 4.0;
    const Crossing c{time, i % 2 == 0};
    for (CycleReader* reader : {&rising, &falling}) {
      reader->Take(c, queue);
      while (!queue.empty()) {
        const BitEvent e = queue.Pop();
        if (e.gap && !(e.gap_frames > 0)) abort();
        window.Push(e.value & 1);
        if (MarkWrongBits(window, mark) > 4) abort();
      }
    }
  }
}

// The bytes as a reading: each bit its value and confidence, now and then
// a gap; a few readings make a disk.
SegmentRead Reading(const uint8_t*& data, size_t& size) {
  SegmentRead read;
  if (size < 2) return read;
  read.size = data[0] % 32;
  data += 2;
  size -= 2;
  const size_t bits = read.Bits() + 8;
  while (read.values.size() < bits && size > 0) {
    const uint8_t b = *data++;
    --size;
    if (b == 0xFF && read.gaps.size() < 4) {
      DataGap g;
      g.bit = read.values.size();
      g.short_frames = 16;
      g.long_frames = 24;
      g.frames = 20.0 * (1 + b % 8);
      g.fewest = 1;
      g.most = 1 + b % 8;
      g.filled = g.fewest;
      read.values.insert(read.values.end(), g.filled, 0);
      read.confidence.insert(read.confidence.end(), g.filled, 0);
      read.gaps.push_back(g);
      continue;
    }
    read.values.push_back(b & 1);
    read.confidence.push_back(b >> 1);
  }
  read.complete = read.values.size() >= read.Bits();
  return read;
}

void Disk(const uint8_t* data, size_t size) {
  std::vector<SegmentRead> reads;
  while (reads.size() < 3 && size > 2) reads.push_back(Reading(data, size));
  std::vector<const SegmentRead*> pointers;
  for (const SegmentRead& r : reads) {
    if (!r.complete) return;
    pointers.push_back(&r);
  }
  if (pointers.empty()) return;
  int64_t work = 20000;
  ProofBudget budget{50, 20, 100, &work};
  const decoder::recovery::Proof p = FindProof(pointers, budget);
  if (p.proved && p.bytes.size() != pointers.size()) abort();
  std::vector<uint8_t> bytes;
  std::string repair;
  int64_t more = 4000;
  if (FirstRepair(*pointers.front(), bytes, repair, {}, &more) &&
      bytes.size() != pointers.front()->Bits() / 8) {
    abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  if (data[0] & 1) {
    Cycles(data + 1, size - 1);
  } else {
    Disk(data + 1, size - 1);
  }
  return 0;
}
