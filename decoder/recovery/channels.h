// How the two channels of a stereo recording line up: a deck whose head
// stands askew puts one channel a fraction of a millisecond behind the
// other, and a miswired lead turns one over; added as they are, the two
// cancel at the very lengths the cycles have.
#pragma once

#include "decoder/frame/frame.h"
#include "decoder/recovery/wide_frames.h"

namespace decoder::recovery {

// The lag and sign of the right channel against the left, measured over
// windows spread through the recording; plain when they agree as they are
// or carry too little of the same wave to tell. The reader is left
// anywhere.
ChannelMix MeasureChannels(Decoder& d, double rate_hz);

}  // namespace decoder::recovery
