// Lines a codec's reading up with the clean recording's and lists every
// place where they differ: what to look at first when a lossy recording
// fails. Takes the clean recording and the codec's output of it (same
// length, sample for sample in step, 16-bit mono WAV at 44.1 kHz, as
// bench/chains.sh makes them) and reads both with recovery's first reading.
// The bits are matched by where each cycle ends (within 5 frames); between
// two matched ends where the readings differ, one line:
//   frame, seconds, the codec's bit number in its whole reading and the
//   clean one's, what the codec read (with each bit's confidence) for what
//   the clean reading holds, e.g. "00 (107 79) for 1": a long cycle read as
//   two short ones.
// Only where the clean wave is loud and its reading sure (data, not the hiss
// between segments). A bit's number within its segment's field is its clean
// number less that of the field's first bit; with --from F, numbers count
// from the first bit at or after frame F (a sync mark's end, say).
// Usage: reading_diff CLEAN.wav LOSSY.wav [--from FRAME]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/first_reading.h"

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--from")) {
    std::fprintf(stderr, "usage: reading_diff CLEAN.wav LOSSY.wav [--from FRAME]\n");
    return 2;
  }
  const int64_t from = argc == 5 ? std::atoll(argv[4]) : 0;
  const std::vector<float> clean = bench::ReadWav(argv[1]);
  const std::vector<float> lossy = bench::ReadWav(argv[2]);
  if (clean.empty() || lossy.empty()) {
    std::fprintf(stderr, "reading_diff: no 16-bit samples in %s\n",
                 clean.empty() ? argv[1] : argv[2]);
    return 1;
  }
  const auto truth = bench::Bits(clean);
  const auto read = bench::Bits(lossy);
  // Data: the clean reading is sure of the cycles around bit j, the wave loud.
  const bench::DataPlaces data(clean, truth);
  const std::vector<long> match = bench::MatchByEnds(read, truth);
  // The first bit numbered 0 in each reading.
  size_t read_zero = 0;
  while (read_zero < read.size() && read[read_zero].frame < from) ++read_zero;
  size_t truth_zero = 0;
  while (truth_zero < truth.size() && truth[truth_zero].frame < from) ++truth_zero;
  int places = 0;
  for (size_t k = 0, before = 0; k < read.size(); ++k) {
    if (match[k] < 0) continue;
    const auto j = static_cast<size_t>(match[k]);
    if (k > before && match[before] >= 0 && data(j) && read[before].frame >= from) {
      std::string r, c, sure;
      for (size_t i = before + 1; i <= k; ++i) {
        r += static_cast<char>('0' + read[i].value);
        sure += (sure.empty() ? "" : " ") + std::to_string(read[i].confidence);
      }
      const auto first = static_cast<size_t>(match[before]) + 1;
      for (size_t i = first; i <= j; ++i) c += static_cast<char>('0' + truth[i].value);
      if (r != c) {
        ++places;
        std::printf("frame %lld  %.3f s  bit %ld (clean %ld)  %s (%s) for %s\n",
                    static_cast<long long>(read[before + 1].frame),
                    static_cast<double>(read[before + 1].frame) / 44100,
                    static_cast<long>(before + 1) - static_cast<long>(read_zero),
                    static_cast<long>(first) - static_cast<long>(truth_zero), r.c_str(),
                    sure.c_str(), c.c_str());
      }
    }
    before = k;
  }
  std::printf("%d places differ\n", places);
  return 0;
}
