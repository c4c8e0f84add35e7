// What a reading kept of the wave it went over, for deciding its cycles again
// from the whole wave rather than from their crossings alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace decoder::recovery {

struct KeptWave {
  // About 20 seconds at 44.1 kHz, 2 MB: a long field is decided over its
  // first part only.
  static constexpr size_t kMostFrames = size_t{1} << 20;
  int64_t first_frame = 0;
  // As the crossing detector took them, halved (two channels added fit), from
  // first_frame on, at most kMostFrames.
  std::vector<int16_t> frames;
  // Where each event handed on was decided, its cycle's end; -1 for a gap.
  // Only while frames are kept.
  std::vector<int64_t> ends;
  size_t field = 0;  // ends[field] is the data field's first bit
};

}  // namespace decoder::recovery
