// The tick wait and the alert sound built on it.
#include "decoder/frame/frame.h"

namespace decoder {

namespace {

uint16_t LowTick(const Decoder& d) {
  return static_cast<uint16_t>(d.Host.ticks.Ticks());
}

}  // namespace

void StartTimer(Decoder& d) {
  d.RememberedTick = LowTick(d);
}

void WaitTick(Decoder& d) {
  while (LowTick(d) == d.RememberedTick) d.Host.ticks.Delay(std::chrono::milliseconds(1));
  d.RememberedTick = LowTick(d);
}

void AlertSound(Decoder& d) {
  if (!d.Host.speaker.Audible()) return;  // no waiting for a sound nobody hears
  StartTimer(d);
  for (unsigned hz : {2000u, 1000u, 2000u, 1000u}) {
    d.Host.speaker.Sound(hz);
    WaitTick(d);
  }
  d.Host.speaker.NoSound();
}

}  // namespace decoder
