// What a reading kept of the wave it went over, for deciding its cycles again
// from the whole wave rather than from their crossings alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace decoder::recovery {

struct KeptWave {
  // About 20 seconds at 44.1 kHz (2 MB) and 65536 cycles (0.5 MB): a long
  // field is decided over its first part only.
  static constexpr size_t kMostFrames = size_t{1} << 20;
  static constexpr size_t kMostEnds = size_t{1} << 16;
  int64_t first_frame = 0;
  // As the crossing detector took them, halved (two channels added fit), from
  // first_frame on, until it is full.
  std::vector<int16_t> frames;
  // Where each event handed on was decided, its cycle's end; -1 for a gap.
  // Until it is full.
  std::vector<int64_t> ends;
  size_t field = 0;  // ends[field] is the data field's first bit
  bool Full() const { return frames.size() >= kMostFrames || ends.size() >= kMostEnds; }
};

}  // namespace decoder::recovery
