// What the tests play into the sound card's input through SDL's disk
// driver: raw 16-bit samples, such as the example recording as a line
// input at 44100 Hz would give it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace frontend_testing {

std::vector<uint8_t> Le16(const std::vector<int16_t>& samples);
// A few thousand samples of a tone that reaches full scale.
std::vector<int16_t> LoudTone();
// The example (22050 Hz, 8 bits) as the sound card hears it at 44100 Hz.
std::vector<int16_t> ExampleLine(const std::filesystem::path& example);
// SDL's disk driver taking a buffer every 6 ms: four times as fast as a
// tape plays, so that the recording's few seconds of buffer stay ahead of
// a writer that a busy machine holds up.
void CaptureFourTimesFaster();
// Makes file the capture device's input from now on.
void Feed(const std::filesystem::path& file, const std::vector<uint8_t>& raw);
// The data of a WAV file, its 44-byte header left out.
std::vector<uint8_t> Data(const std::filesystem::path& wav);
// Whether all begins with head: a recording with what was fed.
bool StartsWith(const std::vector<uint8_t>& all, const std::vector<uint8_t>& head);

}  // namespace frontend_testing
