// Repairs of a segment's reading, cheapest first.
#include "decoder/recovery/candidates.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace decoder::recovery {

namespace {

constexpr size_t kColumnBits = 16;   // the least confident bits of a column looked at
constexpr size_t kMaxOptions = 160;  // per column
constexpr double kFlipCost = 4;      // on top of a bit's confidence: fewer flips first
constexpr size_t kMaxAlignments = 48;
// Per alignment, the combinations of its columns waiting to be looked at.
constexpr size_t kStreamQueued = 1024;
constexpr size_t kMaxCountsPerGap = 8;
constexpr double kMisfitCost = 24;  // per long-less-short of length that a count misses by
constexpr double kMovedCost = 2;    // per bit that a count differs from the first guess
// A gap's bits must make up its length to within this many long-less-shorts.
constexpr double kGapTolerance = 1.5;
// Repairs whose gap bits miss their length are passed over, so many at most.
constexpr size_t kMaxPassedOver = 200000;
// A repair passed over costs so much of the search's work (a byte expanded
// is one unit); an alignment opened, one unit per bit.
constexpr int64_t kPassedOverWork = 200;
// A gap of more bits than this cannot be filled: too many ways to try.
constexpr size_t kMaxGapBits = 40;

// How far a gap of n bits with k long ones misses its length, at best over k.
double Misfit(const DataGap& g, size_t n) {
  const double step = g.long_frames - g.short_frames;
  const double k = (g.frames - static_cast<double>(n) * g.short_frames) / step;
  const double nearest = std::clamp(std::round(k), 0.0, static_cast<double>(n));
  return std::abs(k - nearest);
}

// Calls f(index, value, confidence) for every bit of the reading with each
// gap holding counts[g] free bits (0, of confidence 0), up to the data
// field's and check byte's bits; missing bits at the end are free too.
template <typename F>
void ForAligned(const SegmentRead& read, const std::vector<size_t>& counts, F&& f) {
  const size_t total = read.Bits();
  size_t out = 0;
  size_t in = 0;
  for (size_t g = 0; g <= read.gaps.size() && out < total; ++g) {
    const size_t until = g < read.gaps.size() ? read.gaps[g].bit : read.values.size();
    for (; in < until && out < total; ++in, ++out) f(out, read.values[in], read.confidence[in]);
    if (g == read.gaps.size()) break;
    for (size_t k = 0; k < counts[g] && out < total; ++k, ++out) f(out, 0, 0);
    in = read.gaps[g].bit + read.gaps[g].filled;
  }
  for (; out < total; ++out) f(out, 0, 0);
}

// Copies n bits, first bit highest, from bit from of src to bit at of dst.
void CopyBits(const std::vector<uint8_t>& src, size_t from, size_t n, std::vector<uint8_t>& dst,
              size_t at) {
  auto bit = [&](size_t i) { return (src[i / 8] >> (7 - i % 8)) & 1; };
  auto put = [&](size_t i, int v) {
    if (v) dst[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  };
  for (; n > 0 && at % 8 != 0; --n) put(at++, bit(from++));
  const size_t shift = from % 8;
  for (; n >= 8; n -= 8, from += 8, at += 8) {
    const size_t b = from / 8;
    dst[at / 8] =
        shift == 0 ? src[b] : static_cast<uint8_t>((src[b] << shift) | (src[b + 1] >> (8 - shift)));
  }
  for (; n > 0; --n) put(at++, bit(from++));
}

}  // namespace

bool GapsRefillable(const SegmentRead& read) {
  if (read.gaps.size() > BestFirst::kMaxLists) return false;
  for (const DataGap& g : read.gaps) {
    if (g.fewest > kMaxGapBits || g.bit + g.fewest > read.Bits()) return false;
  }
  return true;
}

struct SegmentCandidates::Stream {
  struct Option {
    double cost = 0;
    std::array<uint32_t, 3> flips{};
    uint8_t n = 0;
  };
  std::vector<size_t> counts;
  double base_cost = 0;
  std::vector<std::vector<Option>> columns;         // 8
  std::vector<std::pair<size_t, size_t>> gap_bits;  // where each gap's free bits lie
  std::unique_ptr<BestFirst> order;
  bool has_next = false;
  BestFirst::Choice next{};
  double next_cost = 0;

  void Advance() {
    has_next = order->Next(next);
    if (!has_next) return;
    next_cost = base_cost;
    for (size_t c = 0; c < columns.size(); ++c) next_cost += columns[c][next[c]].cost;
  }
};

SegmentCandidates::SegmentCandidates(const SegmentRead& read, int64_t* work_left)
    : read_(read), work_left_(work_left) {
  packed_.assign((read.values.size() + 7) / 8, 0);
  for (size_t i = 0; i < read.values.size(); ++i) {
    if (read.values[i]) packed_[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  }
  // The counts of every gap, cheapest first, and their products.
  std::vector<std::vector<std::pair<double, size_t>>> options;
  // Too many ways to fill a gap: no candidates.
  if (read.gaps.size() > BestFirst::kMaxLists) return;
  for (const DataGap& g : read.gaps) {
    if (g.fewest > kMaxGapBits) return;
    std::vector<std::pair<double, size_t>> o;
    for (size_t n = g.fewest; n <= g.most; ++n) {
      const double moved = std::abs(static_cast<double>(n) - static_cast<double>(g.filled));
      o.push_back({kMisfitCost * Misfit(g, n) + kMovedCost * moved, n});
    }
    std::sort(o.begin(), o.end());
    if (o.size() > kMaxCountsPerGap) o.resize(kMaxCountsPerGap);
    options.push_back(std::move(o));
  }
  BestFirst products(
      options.size(), [&](size_t l, size_t i) { return options[l][i].first; },
      [&](size_t l, size_t i) { return i < options[l].size(); });
  BestFirst::Choice choice{};
  if (options.empty()) {
    counts_.push_back({});
    alignment_cost_.push_back(0);
  }
  while (!options.empty() && counts_.size() < kMaxAlignments && products.Next(choice)) {
    std::vector<size_t> counts;
    double cost = 0;
    for (size_t l = 0; l < options.size(); ++l) {
      counts.push_back(options[l][choice[l]].second);
      cost += options[l][choice[l]].first;
    }
    counts_.push_back(std::move(counts));
    alignment_cost_.push_back(cost);
  }
  streams_.resize(counts_.size());
}

SegmentCandidates::~SegmentCandidates() = default;

void SegmentCandidates::Open(size_t a) {
  if (work_left_) *work_left_ -= static_cast<int64_t>(read_.Bits());
  auto s = std::make_unique<Stream>();
  s->counts = counts_[a];
  s->base_cost = alignment_cost_[a];
  uint8_t syndrome = 0;
  uint8_t byte = 0;
  // Per column, the least confident bits: (confidence, index), kept sorted.
  std::vector<std::vector<std::pair<uint8_t, size_t>>> weakest(8);
  ForAligned(read_, s->counts, [&](size_t i, uint8_t value, uint8_t confidence) {
    byte = static_cast<uint8_t>((byte << 1) | value);
    if (i % 8 == 7) {
      syndrome ^= byte;
      byte = 0;
    }
    auto& w = weakest[i % 8];
    if (w.size() == kColumnBits && confidence >= w.back().first) return;
    const std::pair<uint8_t, size_t> entry{confidence, i};
    w.insert(std::upper_bound(w.begin(), w.end(), entry), entry);
    if (w.size() > kColumnBits) w.pop_back();
  });
  {
    size_t at = 0;
    size_t in = 0;
    for (size_t g = 0; g < read_.gaps.size(); ++g) {
      at += read_.gaps[g].bit - in;
      s->gap_bits.push_back({at, s->counts[g]});
      at += s->counts[g];
      in = read_.gaps[g].bit + read_.gaps[g].filled;
    }
  }
  // Per column the sets of at most three of its weakest bits whose flips
  // give the column the parity the check byte asks for, cheapest first.
  s->columns.resize(8);
  for (size_t c = 0; c < 8; ++c) {
    const bool odd = (syndrome >> (7 - c)) & 1;
    const auto& w = weakest[c];
    auto cost = [&](size_t k) { return w[k].first == 0 ? 0.0 : w[k].first + kFlipCost; };
    // An odd column takes one flip or three, an even one none or two.
    std::vector<Stream::Option> o;
    auto bit = [&](size_t k) { return static_cast<uint32_t>(w[k].second); };
    if (!odd) o.push_back({0, {}, 0});
    for (size_t i = 0; i < w.size(); ++i) {
      if (odd) o.push_back({cost(i), {bit(i)}, 1});
      for (size_t j = i + 1; j < w.size(); ++j) {
        if (!odd) {
          o.push_back({cost(i) + cost(j), {bit(i), bit(j)}, 2});
          continue;
        }
        for (size_t k = j + 1; k < w.size(); ++k) {
          o.push_back({cost(i) + cost(j) + cost(k), {bit(i), bit(j), bit(k)}, 3});
        }
      }
    }
    std::stable_sort(o.begin(), o.end(), [](const Stream::Option& x, const Stream::Option& y) {
      return x.cost < y.cost;
    });
    if (o.size() > kMaxOptions) o.resize(kMaxOptions);
    o.shrink_to_fit();
    s->columns[c] = std::move(o);
  }
  Stream* raw = s.get();
  s->order = std::make_unique<BestFirst>(
      8, [raw](size_t l, size_t i) { return raw->columns[l][i].cost; },
      [raw](size_t l, size_t i) { return i < raw->columns[l].size(); }, kStreamQueued);
  s->Advance();
  if (s->has_next) next_.push({s->next_cost, a});
  streams_[a] = std::move(s);
}

bool SegmentCandidates::Next(Candidate& c) {
  for (;;) {
    while (opened_ < counts_.size() &&
           (next_.empty() || alignment_cost_[opened_] <= next_.top().cost)) {
      Open(opened_++);
    }
    if (next_.empty()) return false;
    const size_t a = next_.top().stream;
    next_.pop();
    Stream& s = *streams_[a];
    c.cost = s.next_cost;
    c.alignment = a;
    c.columns = s.next;
    s.Advance();
    if (s.has_next) next_.push({s.next_cost, a});
    // A gap's bits must add up to its length.
    bool fits = true;
    const std::vector<size_t> flips = s.gap_bits.empty() ? std::vector<size_t>{} : Flips(c);
    for (size_t g = 0; g < s.gap_bits.size() && fits; ++g) {
      const auto [at, n] = s.gap_bits[g];
      size_t longs = 0;
      for (const size_t f : flips) longs += (f >= at && f < at + n) ? 1 : 0;
      const DataGap& gap = read_.gaps[g];
      const double length = static_cast<double>(n) * gap.short_frames +
                            static_cast<double>(longs) * (gap.long_frames - gap.short_frames);
      fits = std::abs(length - gap.frames) <= kGapTolerance * (gap.long_frames - gap.short_frames);
    }
    if (fits) return true;
    if (++passed_over_ >= kMaxPassedOver) return false;
    if (work_left_ && (*work_left_ -= kPassedOverWork) <= 0) return false;
  }
}

void SegmentCandidates::Bytes(const Candidate& c, std::vector<uint8_t>& out) const {
  // The reading's runs between its gaps, moved to where the gaps' counts put
  // them; a gap's own bits are 0.
  const size_t total = read_.Bits();
  out.assign(total / 8, 0);
  size_t at = 0;
  size_t in = 0;
  for (size_t g = 0; g <= read_.gaps.size() && at < total; ++g) {
    const size_t until = g < read_.gaps.size() ? read_.gaps[g].bit : read_.values.size();
    const size_t n = std::min(until - std::min(until, in), total - at);
    CopyBits(packed_, in, n, out, at);
    at += n;
    if (g == read_.gaps.size()) break;
    at += counts_[c.alignment][g];
    in = read_.gaps[g].bit + read_.gaps[g].filled;
  }
  for (const size_t f : Flips(c)) out[f / 8] ^= static_cast<uint8_t>(0x80 >> (f % 8));
}

std::vector<size_t> SegmentCandidates::Flips(const Candidate& c) const {
  std::vector<size_t> flips;
  const Stream& s = *streams_[c.alignment];
  for (size_t col = 0; col < s.columns.size(); ++col) {
    const Stream::Option& o = s.columns[col][c.columns[col]];
    flips.insert(flips.end(), o.flips.begin(), o.flips.begin() + o.n);
  }
  return flips;
}

}  // namespace decoder::recovery
