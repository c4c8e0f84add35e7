// Recordings of whole disks as the C64 side writes them, through tapesynth,
// for the tests that run the decoder program on them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/tapesynth/tapesynth.h"

namespace testing_support {

using Image = std::vector<uint8_t>;

struct Recording {
  tapesynth::SignalOptions signal;
  tapesynth::SoundFormat format;
  tapesynth::CycleTiming timing;
  tapesynth::Damage damage;
};

// Writes the disks' tape as a sound file, dropouts included.
void Record(const std::string& path, const std::vector<Image>& images, const Recording& r);
// How long the disks' tape is, in seconds.
double Seconds(const std::vector<Image>& images, const Recording& r);

// How often line stands as a whole line in a program's output.
size_t CountLines(const std::string& out, const std::string& line);

}  // namespace testing_support
