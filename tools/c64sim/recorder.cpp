// The Datasette: its motor runs while the C64's motor line is on and a key is
// down, the tape runs up to speed, where each change of the write line lands
// on the tape, and the keys come up at the end of the tape.
#include <algorithm>
#include <cmath>

#include "tools/c64sim/c64sim.h"

namespace c64sim {

namespace {

constexpr uint8_t kWriteLine = 0x08, kMotorOff = 0x20;

// Tape moved in t seconds since the motor started: the speed is 1 - e^(-t/T).
double Travel(double t) { return t - kRunUpSeconds * (1 - std::exp(-t / kRunUpSeconds)); }

// The time the motor runs to move the tape this far.
double TimeToTravel(double distance) {
  double t = distance + kRunUpSeconds;
  for (int i = 0; i < 20; ++i) t -= (Travel(t) - distance) / (1 - std::exp(-t / kRunUpSeconds));
  return t;
}

}  // namespace

bool C64::MotorLineOn() const { return (PortOutput() & kMotorOff) == 0; }

double C64::PositionAt(uint64_t cycle) const {
  if (!moving_) return position_;
  return position_ + Travel(static_cast<double>(cycle - moving_since_) / kPalClockHz);
}

double C64::tape_position() const { return PositionAt(cpu_.cycles); }

void C64::UpdateMotion() {
  const bool moving = keys_down_ && MotorLineOn();
  if (moving == moving_) return;
  const uint64_t now = cpu_.cycles;
  if (moving) {
    moving_ = true;
    moving_since_ = now;
    motor_runs_.push_back({now, kRunning});
    tape_end_cycle_ = UINT64_MAX;
    if (tape_seconds_) {
      const double left = std::max(0.0, *tape_seconds_ - position_);
      tape_end_cycle_ = now + static_cast<uint64_t>(TimeToTravel(left) * kPalClockHz);
    }
  } else {
    position_ = PositionAt(now);
    moving_ = false;
    motor_runs_.back().off = now;
    tape_end_cycle_ = UINT64_MAX;
  }
}

void C64::PortChanged(uint8_t before) {
  const uint8_t now = PortOutput();
  if ((before ^ now) & kWriteLine) {
    const bool high = (now & kWriteLine) != 0;
    edges_.push_back({cpu_.cycles, high});
    if (moving_) marks_.push_back({PositionAt(cpu_.cycles), high, cassette_});
  }
  if ((before ^ now) & kMotorOff) UpdateMotion();
}

void C64::SetRecorderKeys(bool down) {
  keys_down_ = down;
  UpdateMotion();
}

void C64::InsertCassette(std::optional<double> tape_seconds) {
  const bool was_moving = moving_;
  if (was_moving) SetRecorderKeys(false);
  position_ = 0;
  ++cassette_;
  tape_seconds_ = tape_seconds;
  if (was_moving) SetRecorderKeys(true);
}

}  // namespace c64sim
