// Proving a disk: readings of its segments, repaired where needed, whose
// expansion gives the image the CRC sent with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "decoder/recovery/segment_read.h"

namespace decoder::recovery {

// How much work a disk may cost before it is given up.
struct ProofBudget {
  size_t candidates = 30000;  // repairs looked at
  size_t expansions = 6000;   // repairs expanded and their CRC taken
  size_t combinations = 100000;
  // Work left to the searches of the whole run, counted down by every
  // search (a byte expanded is a unit, a repair looked at kRepairWork);
  // none: no limit. The search ends, unfinished, when it runs out.
  int64_t* work_left = nullptr;
  // Repairs of a segment whose check byte held (two wrong bits in one
  // column) beside one that failed.
  size_t held_candidates = 1;
};
constexpr int64_t kRepairWork = 2000;

struct Proof {
  bool proved = false;
  std::vector<std::vector<uint8_t>> bytes;  // each segment's data field and check byte
  std::vector<std::string> repairs;         // what was changed, for the log
  size_t expansions = 0;
};

// The data fields of a disk's segments expanded one after another, as the
// driver expands them.
struct DiskExpansion {
  std::vector<uint8_t> image;
  size_t completed_by = 0;  // the fields it took to complete the image; 0 when they do not
  size_t end = 0;           // where the last field expanded ended: its CRC follows there
};
DiskExpansion ExpandDisk(std::span<const std::span<const uint8_t>> fields);
// Whether the last of fields, a disk's data fields so far, sets the disk's
// course as a sound reading does: ended only by the disk's last segment, not
// past the image's end, and short of it only with packets that fill the
// field exactly.
bool SoundCourse(std::span<const std::span<const uint8_t>> fields, bool last);

// Asked every few milliseconds of a search: true ends it, unfinished (the
// user pressed Q).
using StopAsked = std::function<bool()>;

// A proof by the disk's CRC of the readings of its segments, in tape order,
// the last one holding the CRC: the readings as they stand come first; then
// repairs, cheapest first.
Proof FindProof(const std::vector<const SegmentRead*>& reads, const ProofBudget& budget,
                const StopAsked& stop = {});

// The cheapest repair of a segment that is not the disk's last whose check
// byte holds and whose packets fill it exactly; false when none is found.
bool FirstRepair(const SegmentRead& read, std::vector<uint8_t>& bytes, std::string& repair,
                 const StopAsked& stop = {}, int64_t* work_left = nullptr);

}  // namespace decoder::recovery
