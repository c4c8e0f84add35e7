// Repairs of one segment's reading that make its check byte hold, cheapest
// first. A bit's cost is how sure the detector was of it, so the least
// confident bits in the failing bit columns of the check byte are flipped
// first; a gap's bits are free, and its length allows a few counts of bits,
// each of which moves the bits after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <queue>
#include <vector>

#include "decoder/recovery/best_first.h"
#include "decoder/recovery/segment_read.h"

namespace decoder::recovery {

// A repair, small enough to keep many: its bits are asked of its source.
struct Candidate {
  double cost = 0;
  size_t alignment = 0;         // which counts of the gaps' bits
  BestFirst::Choice columns{};  // which flips of each bit column
};

// Whether a repair can fill every gap of the reading: none holds more bits
// than can be tried, nor more than the bits still due after it.
bool GapsRefillable(const SegmentRead& read);

class SegmentCandidates {
 public:
  // work_left, where given, is the search's work, counted down by the
  // repairs passed over and the alignments opened; the candidates end when
  // it runs out.
  explicit SegmentCandidates(const SegmentRead& read, int64_t* work_left = nullptr);
  ~SegmentCandidates();

  // The next candidate; false when there are no more.
  bool Next(Candidate& c);
  // The data field and check byte of a candidate, into out: its alignment's
  // reading moved by its gaps' counts, with its flips.
  void Bytes(const Candidate& c, std::vector<uint8_t>& out) const;
  // The bits a candidate changes, in the aligned reading.
  std::vector<size_t> Flips(const Candidate& c) const;
  // The bits it gives each gap.
  const std::vector<size_t>& Counts(const Candidate& c) const { return counts_[c.alignment]; }

 private:
  struct Alignment;
  struct Stream;
  void Open(size_t alignment);

  const SegmentRead& read_;
  int64_t* work_left_;
  std::vector<uint8_t> packed_;              // the reading's bits, eight to a byte
  std::vector<std::vector<size_t>> counts_;  // per alignment, the bits of each gap
  std::vector<double> alignment_cost_;
  std::vector<std::unique_ptr<Stream>> streams_;
  size_t opened_ = 0;
  size_t passed_over_ = 0;
  struct Pending {
    double cost;
    size_t stream;
    bool operator>(const Pending& o) const { return cost > o.cost; }
  };
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>> next_;
};

}  // namespace decoder::recovery
