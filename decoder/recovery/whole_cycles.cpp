// Matching the wave over a cycle or two against the shapes of the cycles of
// each kind read surely in the same field.
#include "decoder/recovery/whole_cycles.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace decoder::recovery {

namespace {

constexpr size_t kPoints = 48;          // a shape's samples, evenly over its cycles
constexpr uint8_t kSure = 48;           // cycles this sure make the shapes
constexpr uint8_t kDoubtful = 16;       // unlike pairs this unsure are decided again
constexpr double kMarginScale = 256.0;  // confidence per unit of the match's margin
// A codec moves a crossing here and there; a reading the wave would change
// in more places than this is of noise, which the other readings serve.
constexpr int kMostChanges = 16;

using Shape = std::array<double, kPoints>;

// The kept wave at a frame, between frames; 0 outside it.
double At(const KeptWave& w, double frame) {
  const double t = frame - static_cast<double>(w.first_frame);
  if (t < 0) return 0;
  const auto i = static_cast<size_t>(t);
  if (i + 1 >= w.frames.size()) return 0;
  const double f = t - static_cast<double>(i);
  return static_cast<double>(w.frames[i]) * (1 - f) + static_cast<double>(w.frames[i + 1]) * f;
}

// Scaled to unit length, its mean taken away; false when it is flat.
bool Normalise(Shape& s) {
  double mean = 0;
  for (const double v : s) mean += v;
  mean /= kPoints;
  double norm = 0;
  for (double& v : s) {
    v -= mean;
    norm += v * v;
  }
  if (norm <= 0) return false;
  const double scale = 1 / std::sqrt(norm);
  for (double& v : s) v *= scale;
  return true;
}

// The wave from one frame to another, as a shape.
Shape Over(const KeptWave& w, double from, double to) {
  Shape s{};
  for (size_t k = 0; k < kPoints; ++k) {
    s[k] = At(w, from + (to - from) * (static_cast<double>(k) + 0.5) / kPoints);
  }
  Normalise(s);
  return s;
}

double Match(const Shape& a, const Shape& b) {
  double sum = 0;
  for (size_t k = 0; k < kPoints; ++k) sum += a[k] * b[k];
  return sum;
}

uint8_t Sureness(double margin) {
  return static_cast<uint8_t>(std::clamp<long>(std::lround(margin * kMarginScale), 1, 255));
}

// The shapes of one long cycle, of two short ones, and of a short and a long
// one either way, summed over the sure cycles and pairs.
enum Kind { kLongOne, kShortTwo, kShortLong, kLongShort, kKinds };
using Shapes = std::array<Shape, kKinds>;

void Add(Shape& into, const Shape& s) {
  for (size_t k = 0; k < kPoints; ++k) into[k] += s[k];
}

}  // namespace

std::optional<SegmentRead> DecideWholeCycles(const SegmentRead& read, const KeptWave& wave) {
  const size_t n = read.values.size();
  if (wave.field == 0 || wave.field > wave.ends.size()) return std::nullopt;
  // Where each bit's cycle ends, from the mark's last cycle on (edge[i + 1]
  // for bit i); -1 for the bits put in for a gap.
  std::vector<double> edge{static_cast<double>(wave.ends[wave.field - 1])};
  size_t gap = 0;
  for (size_t e = wave.field; e < wave.ends.size() && edge.size() <= n; ++e) {
    if (wave.ends[e] >= 0) {
      edge.push_back(static_cast<double>(wave.ends[e]));
      continue;
    }
    if (gap == read.gaps.size() || read.gaps[gap].bit + 1 != edge.size()) return std::nullopt;
    edge.insert(edge.end(), read.gaps[gap++].filled, -1.0);
  }
  const auto end = [&](size_t i_plus_one) { return edge[i_plus_one]; };
  // Bit i is a cycle whose both ends are known, and the wave over it kept.
  const double kept_end =
      static_cast<double>(wave.first_frame) + static_cast<double>(wave.frames.size()) - 1;
  const auto known = [&](size_t i) {
    return i + 1 < edge.size() && edge[i] >= 0 && edge[i + 1] >= 0 && edge[i + 1] < kept_end;
  };
  const auto sure = [&](size_t i) { return known(i) && read.confidence[i] >= kSure; };
  Shapes shapes{};
  std::array<double, 2> length{};
  std::array<int, 2> counted{};
  for (size_t i = 0; i < n; ++i) {
    if (!sure(i)) continue;
    const uint8_t v = read.values[i];
    length[v] += end(i + 1) - end(i);
    ++counted[v];
    if (v == 1) Add(shapes[kLongOne], Over(wave, end(i), end(i + 1)));
    const uint8_t u = i > 0 ? read.values[i - 1] : 1;
    if (i == 0 || !sure(i - 1) || (u == 1 && v == 1)) continue;
    const Kind pair = u == v ? kShortTwo : u == 0 ? kShortLong : kLongShort;
    Add(shapes[pair], Over(wave, end(i - 1), end(i + 1)));
  }
  if (counted[0] == 0 || counted[1] == 0) return std::nullopt;
  for (Shape& s : shapes) {
    if (!Normalise(s)) return std::nullopt;
  }
  const double two_short = 2 * length[0] / counted[0];

  SegmentRead out = read;
  out.values.clear();
  out.confidence.clear();
  int changes = 0;
  std::vector<size_t> merged;  // the bits read that were the second of two taken as one
  for (size_t i = 0; i < n;) {
    const auto keep = [&](size_t j) {
      out.values.push_back(read.values[j]);
      out.confidence.push_back(read.confidence[j]);
    };
    if (i + 1 == n) {
      keep(i++);
      continue;
    }
    if (!known(i) || !known(i + 1)) {
      keep(i++);
      continue;
    }
    const uint8_t a = read.values[i], b = read.values[i + 1];
    const double from = end(i), to = end(i + 2);
    // Two short cycles over less than two short ones take: one long one,
    // where the wave over them says so.
    if (a == 0 && b == 0 && to - from < two_short) {
      const Shape x = Over(wave, from, to);
      const double margin = Match(x, shapes[kLongOne]) - Match(x, shapes[kShortTwo]);
      if (margin > 0) {
        merged.push_back(i + 1);
        out.values.push_back(1);
        out.confidence.push_back(Sureness(margin));
        ++changes;
        i += 2;
        continue;
      }
    }
    // A short and a long cycle, one of them doubtful: in the order the wave
    // over them matches better. The pair after this one goes first where
    // both of its cycles are less sure than the surer of this one.
    const auto surer = [&](size_t j) {
      return std::max(read.confidence[j], read.confidence[j + 1]);
    };
    const bool next_first =
        i + 2 < n && read.values[i + 1] != read.values[i + 2] && surer(i + 1) < surer(i);
    if (a != b && !next_first &&
        std::min(read.confidence[i], read.confidence[i + 1]) <= kDoubtful) {
      const Shape x = Over(wave, from, to);
      const Kind as_read = a == 0 ? kShortLong : kLongShort;
      const Kind swapped = a == 0 ? kLongShort : kShortLong;
      const double margin = Match(x, shapes[as_read]) - Match(x, shapes[swapped]);
      if (margin < 0) {
        const uint8_t sureness = Sureness(-margin);
        out.values.push_back(b);
        out.values.push_back(a);
        out.confidence.push_back(sureness);
        out.confidence.push_back(sureness);
        ++changes;
        i += 2;
        continue;
      }
    }
    keep(i++);
  }
  for (DataGap& g : out.gaps) {
    g.bit -= static_cast<size_t>(
        std::count_if(merged.begin(), merged.end(), [&](size_t m) { return m < g.bit; }));
  }
  if (changes == 0 || changes > kMostChanges || out.values.size() < out.Bits()) {
    return std::nullopt;
  }
  return out;
}

}  // namespace decoder::recovery
