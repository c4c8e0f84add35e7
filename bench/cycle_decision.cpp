// Measures whether deciding a pair of cycles from the whole wave over it
// beats the cycle reader's own decision, on a recording passed through a
// lossy codec: the measurement behind recovery's whole-cycle reading
// (decoder/recovery/whole_cycles.*), made the same way. Takes the clean
// recording and the codec's output of it (same length, sample for sample in
// step, 16-bit mono WAV at 44.1 kHz, as bench/chains.sh makes them) and reads
// both with recovery's first reading (its crossing detector and the cycles of
// the C64's polarity). The clean reading's bits, matched to the codec's by
// where each cycle ends, tell which of the codec's bits are wrong; only where
// the clean wave is loud and its reading sure (data, not the hiss between
// segments). Prints:
// - what the codec's reading holds between two matched cycle ends where the
//   clean one differs ("00 for 1": a long cycle read as two short ones);
// - for the pairs "0, 1" and "1, 0" read between matched ends, by the pair's
//   lower confidence: how many the reader gets wrong, how many the order the
//   wave over the pair matches better gets wrong, how many that puts right
//   and how many it turns wrong;
// - the same for two short cycles read over less than two short ones take,
//   decided between one long cycle and two short ones.
// The shapes matched against are the codec's output averaged over the
// cycles and pairs of each kind read surely.
// Usage: cycle_decision CLEAN.wav LOSSY.wav
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/first_reading.h"

namespace {

using bench::Bits;
using bench::DataPlaces;
using bench::MatchByEnds;
using bench::ReadWav;

float At(const std::vector<float>& x, double t) {
  const auto i = static_cast<size_t>(t);
  if (i + 1 >= x.size()) return 0;
  const auto f = static_cast<float>(t - static_cast<double>(i));
  return x[i] * (1 - f) + x[i + 1] * f;
}

constexpr int kPoints = 96;
using Shape = std::array<double, kPoints>;

// The samples over [a, c] at kPoints even steps, mean removed, unit norm.
Shape Sampled(const std::vector<float>& x, double a, double c) {
  Shape s{};
  double mean = 0;
  for (int k = 0; k < kPoints; ++k) {
    s[k] = At(x, a + (c - a) * (k + 0.5) / kPoints);
    mean += s[k];
  }
  mean /= kPoints;
  double norm = 0;
  for (double& v : s) {
    v -= mean;
    norm += v * v;
  }
  norm = std::sqrt(norm) + 1e-12;
  for (double& v : s) v /= norm;
  return s;
}

double Dot(const Shape& a, const Shape& b) {
  double sum = 0;
  for (int k = 0; k < kPoints; ++k) sum += a[k] * b[k];
  return sum;
}

}  // namespace

using decoder::recovery::BitEvent;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cycle_decision CLEAN.wav LOSSY.wav\n");
    return 2;
  }
  const std::vector<float> clean = ReadWav(argv[1]);
  const std::vector<float> lossy = ReadWav(argv[2]);
  const auto truth = Bits(clean);
  const auto read = Bits(lossy);
  // Data: the clean reading is sure of the cycles around bit j, the wave loud.
  const DataPlaces data(clean, truth);
  // match[k]: the clean bit whose cycle ends where read[k]'s does; -1 none.
  const std::vector<long> match = MatchByEnds(read, truth);
  const auto at = [&](size_t k) { return static_cast<double>(read[k].frame); };

  // What was read between matched ends where the clean reading differs.
  std::map<std::string, int> kinds;
  for (size_t k = 0, before = 0; k < read.size(); ++k) {
    if (match[k] < 0) continue;
    if (k > before && match[before] >= 0 && data(static_cast<size_t>(match[k]))) {
      std::string r, c;
      for (size_t i = before + 1; i <= k; ++i) r += static_cast<char>('0' + read[i].value);
      for (auto i = static_cast<size_t>(match[before]) + 1; i <= static_cast<size_t>(match[k]); ++i)
        c += static_cast<char>('0' + truth[i].value);
      if (r != c) ++kinds[r.size() + c.size() > 12 ? "a longer stretch" : r + " for " + c];
    }
    before = k;
  }
  std::printf("read wrong in the data, between matched cycle ends:\n");
  for (const auto& [kind, count] : kinds) std::printf("  %-20s %d\n", kind.c_str(), count);

  // The shapes, from the bits read surely: one long cycle, two short ones,
  // "0, 1" and "1, 0".
  enum { kLong, kTwoShort, kShortLong, kLongShort };
  std::array<Shape, 4> shapes{};
  double short_sum = 0;
  int shorts = 0;
  const auto add = [](Shape& into, const Shape& x) {
    for (int i = 0; i < kPoints; ++i) into[i] += x[i];
  };
  for (size_t k = 2; k < read.size(); ++k) {
    if (read[k].confidence < 48) continue;
    if (read[k].value == 0 && match[k] >= 0 && data(static_cast<size_t>(match[k]))) {
      short_sum += at(k) - at(k - 1);
      ++shorts;
    }
    if (read[k].value == 1) add(shapes[kLong], Sampled(lossy, at(k - 1), at(k)));
    if (read[k - 1].confidence < 48 || (read[k].value == 1 && read[k - 1].value == 1)) continue;
    const int pair = read[k - 1].value == read[k].value ? kTwoShort
                     : read[k - 1].value == 0           ? kShortLong
                                                        : kLongShort;
    add(shapes[pair], Sampled(lossy, at(k - 2), at(k)));
  }
  for (Shape& s : shapes) {
    double norm = 0;
    for (double v : s) norm += v * v;
    for (double& v : s) v /= std::sqrt(norm) + 1e-12;
  }
  const double two_short = 2 * short_sum / std::max(shorts, 1);

  // Pairs of unlike bits between matched ends, by their lower confidence:
  // pairs, reader wrong, whole-pair wrong, put right, turned wrong.
  const std::array<int, 5> bands{4, 8, 16, 32, 256};
  std::array<std::array<int, 5>, 5> n{};
  std::array<int, 5> merge{};  // the same for two short read as one long's span
  for (size_t k = 1; k + 1 < read.size(); ++k) {
    if (match[k - 1] < 0 || match[k + 1] < 0 || !data(static_cast<size_t>(match[k - 1] + 1)))
      continue;
    const long cycles = match[k + 1] - match[k - 1];
    const Shape x = Sampled(lossy, at(k - 1), at(k + 1));
    const uint8_t a = read[k].value, b = read[k + 1].value;
    if (a != b && cycles == 2) {
      const int first = truth[static_cast<size_t>(match[k - 1]) + 1].value;
      const int second = truth[static_cast<size_t>(match[k + 1])].value;
      const bool reader_wrong = a != first || b != second;
      const bool whole_zero_first = Dot(x, shapes[kShortLong]) >= Dot(x, shapes[kLongShort]);
      const bool whole_wrong = first != (whole_zero_first ? 0 : 1) || second == first;
      const int low = std::min(read[k].confidence, read[k + 1].confidence);
      size_t band = 0;
      while (low > bands[band]) ++band;
      std::array<int, 5>& row = n[band];
      ++row[0];
      row[1] += reader_wrong;
      row[2] += whole_wrong;
      row[3] += reader_wrong && !whole_wrong;
      row[4] += !reader_wrong && whole_wrong;
    }
    if (a == 0 && b == 0 && (cycles == 1 || cycles == 2) && at(k + 1) - at(k - 1) < two_short) {
      const bool one = cycles == 1 && truth[static_cast<size_t>(match[k + 1])].value == 1;
      const bool whole_one = Dot(x, shapes[kLong]) > Dot(x, shapes[kTwoShort]);
      ++merge[0];
      merge[1] += one;
      merge[2] += whole_one != one;
      merge[3] += one && whole_one;
      merge[4] += !one && whole_one;
    }
  }
  std::printf("%-24s %8s %8s %8s %8s %8s\n", "", "pairs", "reader", "whole", "righted", "spoiled");
  const char* names[] = {"<= 4", "5-8", "9-16", "17-32", "> 32"};
  for (size_t b = 0; b < n.size(); ++b)
    std::printf("unlike, confidence %-5s %8d %8d %8d %8d %8d\n", names[b], n[b][0], n[b][1],
                n[b][2], n[b][3], n[b][4]);
  std::printf("two short in one long's %8d %8d %8d %8d %8d\n", merge[0], merge[1], merge[2],
              merge[3], merge[4]);
  return 0;
}
