// The tests' sound input.
#include "tests/frontend/sound_input.h"

#include <QByteArray>
#include <QtGlobal>
#include <algorithm>

#include "tests/support/temp_dir.h"

namespace frontend_testing {

std::vector<uint8_t> Le16(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> bytes;
  for (const int16_t v : samples) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  }
  return bytes;
}

std::vector<int16_t> LoudTone() {
  std::vector<int16_t> s;
  for (int i = 0; i < 8820; ++i)
    s.push_back(static_cast<int16_t>(i % 100 < 50 ? 32767 : -20000 + i));
  return s;
}

std::vector<int16_t> ExampleLine(const std::filesystem::path& example) {
  const std::vector<uint8_t> samples = Data(example);
  std::vector<int16_t> line;
  for (size_t i = 0; i < samples.size(); ++i) {
    const int a = (samples[i] - 128) * 200;
    const int b = ((i + 1 < samples.size() ? samples[i + 1] : samples[i]) - 128) * 200;
    line.push_back(static_cast<int16_t>(a));
    line.push_back(static_cast<int16_t>((a + b) / 2));
  }
  return line;
}

void CaptureFourTimesFaster() {
  qputenv("SDL_DISKAUDIODELAY", "6");
}

void Feed(const std::filesystem::path& file, const std::vector<uint8_t>& raw) {
  testing_support::WriteFile(file, raw);
  qputenv("SDL_DISKAUDIOFILEIN", file.string().c_str());
}

std::vector<uint8_t> Data(const std::filesystem::path& wav) {
  const std::vector<uint8_t> bytes = testing_support::ReadBytes(wav);
  return {bytes.begin() + std::min<size_t>(44, bytes.size()), bytes.end()};
}

bool StartsWith(const std::vector<uint8_t>& all, const std::vector<uint8_t>& head) {
  return all.size() >= head.size() && std::equal(head.begin(), head.end(), all.begin());
}

}  // namespace frontend_testing
