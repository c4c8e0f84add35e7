// The info screen: the animated notice screen with its picture, sound and
// notice text, shown instead of decoding.
#pragma once

#include "decoder/frame/decoder.h"

namespace decoder {

// Runs the whole screen and returns after Escape. With no terminal it prints
// the notice text instead.
void ShowInfoScreen(Decoder& d);

}  // namespace decoder
