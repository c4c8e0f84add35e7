#include "tests/support/tape_recording.h"

#include <fstream>

namespace testing_support {

void Record(const std::string& path, const std::vector<Image>& images, const Recording& r) {
  const tapesynth::Tape tape = tapesynth::BuildTape(images, tapesynth::TapeLayout{}, r.damage);
  const std::vector<tapesynth::Cycle> cycles = tapesynth::TapeCycles(tape, r.timing);
  tapesynth::SignalOptions signal = r.signal;
  signal.dropouts = tapesynth::TapeDropouts(tape, r.timing);
  std::ofstream out(path, std::ios::binary);
  tapesynth::SoundFormat format = r.format;
  format.rate_hz = r.signal.rate_hz;
  tapesynth::SoundWriter writer(out, format);
  tapesynth::Render(cycles, signal, writer);
  writer.Finish();
}

double Seconds(const std::vector<Image>& images, const Recording& r) {
  const tapesynth::Tape tape = tapesynth::BuildTape(images, tapesynth::TapeLayout{}, r.damage);
  return tapesynth::TotalSeconds(tapesynth::TapeCycles(tape, r.timing));
}

size_t CountLines(const std::string& out, const std::string& line) {
  size_t n = 0;
  for (size_t at = out.find(line + "\n"); at != std::string::npos;
       at = out.find(line + "\n", at + 1)) {
    if (at == 0 || out[at - 1] == '\n') ++n;
  }
  return n;
}

}  // namespace testing_support
