// The names tpgen writes the C64 transfer program under when it is given no
// other: the front end looks for the sound file beside its recordings before
// it starts tpgen to make one.
#pragma once

namespace formats {

inline constexpr char kTransferWaveName[] = "brindlex.wav";
inline constexpr char kTransferTapName[] = "brindlex.tap";

}  // namespace formats
