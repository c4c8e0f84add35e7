// c64run: the transfer program run in the C64 model on a disk image, as a
// user with a C64, a 1541 and a Datasette runs it, and what it wrote on the
// cassette played back as a recording.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/c64sim/c64sim.h"
#include "tools/tapesynth/tapesynth.h"

namespace c64run {

constexpr uint64_t kSecond = c64sim::kCyclesPerSecond;

// A C64 that has loaded the transfer program from tpgen's stored tape and run
// it, now at the program's first prompt; its user has taken the program's
// cassette out, put a blank one in (with this much tape; none: it does not
// end) and pressed RECORD and PLAY.
struct Machine {
  explicit Machine(std::vector<uint8_t> disk, std::optional<double> tape_seconds = std::nullopt);
  c64sim::Drive1541 drive;
  c64sim::C64 c64;
};

// One disk: a key at the program's first prompt, RUN/STOP at the next. How
// the run stopped.
c64sim::Stop TransferOneDisk(Machine& m, uint64_t max_cycles);

// What the machine wrote, cassette after cassette, as the sound card hears it.
void PlayBack(const c64sim::C64& c64, const tapesynth::ChannelOptions& options,
              tapesynth::FrameSink& sink);
// The same as a 16-bit mono WAV file; false when it cannot be written.
bool WriteRecording(const c64sim::C64& c64, const tapesynth::ChannelOptions& options,
                    const std::string& path);

// "motor on: M s, writing: W s", in seconds of the C64's time.
std::string MotorLine(const c64sim::C64& c64);

// c64run DISK.D64 -o TAPE.WAV [options]; the exit status. The screen and the
// motor line go to out, usage and errors to err.
int RunC64run(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace c64run
