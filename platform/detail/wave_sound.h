// The sound a wave device holds, and its WAV files: loading one to play and
// saving a recording without putting an existing file at risk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

struct Sound {
  uint32_t rate_hz = 0;
  uint16_t bits = 0;
  uint16_t channels = 0;
  std::vector<uint8_t> bytes;  // little-endian PCM frames, as in the file

  size_t FrameBytes() const { return static_cast<size_t>(channels) * bits / 8; }
};

// Reads a PCM WAV file (8 or 16 bits, 1 to 4 channels). False, with the
// reason in error, for a file that cannot be read or played.
bool LoadWaveFile(const std::string& name, Sound& sound, std::string& error);

// Writes sound to name through a temporary file in the same directory,
// renamed over name only when it is complete.
bool SaveWaveFile(const std::string& name, const Sound& sound, std::string& error);

}  // namespace platform::detail
