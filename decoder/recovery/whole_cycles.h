// Cycles decided again from the whole wave over them. A lossy codec moves the
// crossings most where the wave lingers near zero: inside a long cycle it can
// make two short ones of it, and between a short and a long cycle it can move
// the middle crossing so far that the two swap. The ends of such a pair stay
// where they were; which it is shows in the wave between them, matched
// against the shapes of the recording's own cycles read surely.
#pragma once

#include <optional>

#include "decoder/recovery/kept_wave.h"
#include "decoder/recovery/segment_read.h"

namespace decoder::recovery {

// The reading with two short cycles taken as one long one, and a doubtful
// pair of a short and a long cycle put in the other order, where the wave
// matches that better, each as sure as the match's margin; the bits put in
// for a gap and the cycle after it stay as read. None when nothing changed,
// so much changed that the reading is of noise rather than of moved
// crossings, or the wave does not hold the reading.
std::optional<SegmentRead> DecideWholeCycles(const SegmentRead& read, const KeptWave& wave);

}  // namespace decoder::recovery
