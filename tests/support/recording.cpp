#include "tests/support/recording.h"

#include <cmath>

namespace testing_support {

Wave& Wave::Cycle(int length, uint8_t low, uint8_t high) {
  const double mid = (low + high) / 2.0, amplitude = (high - low) / 2.0;
  for (int t = 0; t < length; ++t) {
    const double v = mid - amplitude * std::cos(2 * M_PI * t / length);
    bytes.push_back(static_cast<uint8_t>(std::lround(v)));
  }
  return *this;
}

Wave& Wave::Bits(const std::vector<int>& bits, int short_length, int long_length) {
  for (int bit : bits) Cycle(bit ? long_length : short_length);
  return *this;
}

Wave& Wave::Bytes(const std::vector<uint8_t>& data, int short_length, int long_length) {
  return Bits(BitsOf(data), short_length, long_length);
}

Wave& Wave::Silence(int frames, uint8_t value) {
  bytes.insert(bytes.end(), static_cast<size_t>(frames), value);
  return *this;
}

std::vector<int> BitsOf(const std::vector<uint8_t>& bytes) {
  std::vector<int> bits;
  for (uint8_t b : bytes) {
    for (int i = 7; i >= 0; --i) bits.push_back((b >> i) & 1);
  }
  return bits;
}

RecordingTest::RecordingTest() {
  decoder::Assessment a;
  a.ShortCycle = 16;
  a.LongCycle = 24;
  a.ShortPeak = 150;
  a.LongPeak = 200;
  decoder::StartDetector(det, a);
  d.Run.SegmentBuffer.assign(65535, 0);
}

void RecordingTest::Load(const Wave& wave) {
  WriteFile("tape.raw", wave.bytes);
  decoder::OpenReader(d.Reader, "TAPE.RAW");
  d.Out.SoundFileSize = d.Reader.ReaderFileSize;
}

void RecordingTest::OpenLog() {
  d.Out.LogFile.Create("RUN.LOG");
  d.Out.LogOpen = true;
}

std::string RecordingTest::Log() const {
  return ReadText("RUN.LOG");
}

}  // namespace testing_support
