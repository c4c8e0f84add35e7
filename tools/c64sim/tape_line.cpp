// The cassette write line's changes turned into waveform cycles, a TAP, and
// the time the motor ran.
#include <algorithm>

#include "tools/c64sim/c64sim.h"

namespace c64sim {

std::vector<std::vector<uint32_t>> WrittenCycles(const C64& c64) {
  std::vector<std::vector<uint32_t>> runs;
  for (const MotorRun& run : c64.motor_runs()) {
    std::vector<uint32_t> cycles;
    std::optional<uint64_t> last_rise;
    for (const LineEdge& e : c64.tape_edges()) {
      if (e.cycle < run.on || e.cycle > run.off || !e.high) continue;
      if (last_rise) cycles.push_back(static_cast<uint32_t>(e.cycle - *last_rise));
      last_rise = e.cycle;
    }
    runs.push_back(std::move(cycles));
  }
  return runs;
}

std::vector<uint8_t> WrittenTap(const C64& c64) {
  std::vector<uint8_t> pulses;
  for (const std::vector<uint32_t>& run : WrittenCycles(c64)) {
    for (uint32_t cycles : run) {
      const uint32_t units = (cycles + 4) / 8;
      if (units > 0 && units < 256) {
        pulses.push_back(static_cast<uint8_t>(units));
      } else {
        pulses.push_back(0);
        for (int i = 0; i < 3; ++i) pulses.push_back(static_cast<uint8_t>(cycles >> (8 * i)));
      }
    }
  }
  std::vector<uint8_t> tap = {'C', '6', '4', '-', 'T', 'A', 'P', 'E', '-', 'R', 'A', 'W', 1, 0, 0, 0};
  const auto size = static_cast<uint32_t>(pulses.size());
  for (int i = 0; i < 4; ++i) tap.push_back(static_cast<uint8_t>(size >> (8 * i)));
  tap.insert(tap.end(), pulses.begin(), pulses.end());
  return tap;
}

MotorTimes MeasureMotor(const C64& c64) {
  MotorTimes times;
  const std::vector<LineEdge>& edges = c64.tape_edges();
  for (const MotorRun& run : c64.motor_runs()) {
    times.motor_on += static_cast<double>(std::min(run.off, c64.cycles()) - run.on) / kPalClockHz;
    std::optional<uint64_t> first, last;
    for (const LineEdge& e : edges) {
      if (e.cycle < run.on || e.cycle > run.off) continue;
      if (!first) first = e.cycle;
      last = e.cycle;
    }
    if (first) times.writing += static_cast<double>(*last - *first) / kPalClockHz;
  }
  return times;
}

}  // namespace c64sim
