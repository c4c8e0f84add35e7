// Bridging a gap by solving for its bits over GF(2).
#include "decoder/recovery/gap_bridge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>

#include "decoder/recovery/crc32.h"
#include "decoder/recovery/packets.h"
#include "decoder/recovery/proof.h"
#include "decoder/recovery/slips.h"
#include "decoder/tape/tape.h"

namespace decoder::recovery {

namespace {

constexpr size_t kCrcBytes = 4;
constexpr size_t kMaxUnknowns = 64;
// A gap longer than this leaves more unknowns than can be solved for, but
// where control bytes fill it: it is not searched (a long one would take
// minutes and gigabytes to find no answer).
constexpr size_t kMaxGapBits = 4 * kMaxUnknowns;
// Free unknowns enumerated at most; each solution must also fit the gap's length.
constexpr size_t kMaxFree = 12;
// Layouts of the packets over the control bytes in the gap tried at most.
constexpr size_t kMaxLayouts = size_t{1} << 16;
// A gap's bits must make up its length to within this many long-less-shorts.
constexpr double kGapTolerance = 1.5;
// Fillings further than this many long-less-shorts from the gap's length
// are not counted against the one taken; nearer ones are, the length being
// measured from the speed about the gap and from its two edges.
constexpr double kLengthDoubt = 4;
// The bits before and after a gap that the reading doubts, the cycles there
// lengthened or shortened by the wave fading out or back in.
constexpr size_t kDoubtBefore = 2;
constexpr size_t kDoubtAfter = 1;
// With those bits unknown too, the reading is known to be wrong somewhere:
// their answer is taken only from a layout with few enough unknowns, and
// then as near the gap's length as the length is sure: the cycles at the
// edges, misread, moved the gap's own edges too.
constexpr size_t kMaxDoubtUnknowns = 32;

// The reading with its one gap holding n bits of 0, cut or padded to the
// field's length; false when bits of the field would be missing.
bool ZeroFilled(const SegmentRead& read, size_t n, SegmentRead& out) {
  const DataGap& g = read.gaps[0];
  out = SegmentRead{};
  out.size = read.size;
  out.complete = read.complete;
  out.values.assign(read.values.begin(), read.values.begin() + static_cast<std::ptrdiff_t>(g.bit));
  out.values.insert(out.values.end(), n, 0);
  out.values.insert(out.values.end(),
                    read.values.begin() + static_cast<std::ptrdiff_t>(g.bit + g.filled),
                    read.values.end());
  if (out.values.size() < out.Bits()) return false;
  out.values.resize(out.Bits());
  out.confidence.assign(out.values.size(), 0);
  for (size_t i = 0; i < out.values.size(); ++i) {
    if (i < g.bit)
      out.confidence[i] = read.confidence[i];
    else if (i >= g.bit + n && i - n + g.filled < read.confidence.size())
      out.confidence[i] = read.confidence[i - n + g.filled];
  }
  return true;
}

bool FitsLength(const DataGap& g, size_t n, size_t ones, double tolerance = kGapTolerance) {
  const double step = g.long_frames - g.short_frames;
  const double length = static_cast<double>(n) * g.short_frames + static_cast<double>(ones) * step;
  return std::abs(length - g.frames) <= tolerance * step;
}

// One way the field's packets can lie with the gap's bits in: the field's
// bytes with the gap's bits in control bytes set, where each packet starts
// and how many image bytes come before it.
struct Layout {
  std::vector<uint8_t> bytes;
  std::vector<size_t> controls;
  std::vector<size_t> counts;
};

// The packets from each control byte after the gap on, walked once and
// shared by every layout that comes to it.
class WalkOn {
 public:
  WalkOn(const std::vector<uint8_t>& bytes, size_t end, size_t until, int64_t& steps)
      : bytes_(bytes), end_(end), until_(until), steps_(steps) {}

  // How many image bytes must come before control byte q for its packets
  // to end the field exactly at until image bytes, the image not full
  // before the field ends; none when no count does.
  std::optional<size_t> Needed(size_t q) {
    if (q >= end_) return q == end_ ? std::optional<size_t>(until_) : std::nullopt;
    const Tail& t = TailAt(q);
    if (t.stop != end_ || t.added > until_) return std::nullopt;
    const size_t count = until_ - t.added;
    if (count + t.before_last >= kImageSize) return std::nullopt;
    return count;
  }

 private:
  // Counts of a field's bytes and of image bytes: 32 bits hold them.
  struct Tail {
    uint32_t stop = 0;         // where the packets end; 0 not walked yet
    uint32_t added = 0;        // the image bytes they add
    uint32_t before_last = 0;  // those added before the last packet
  };

  const Tail& TailAt(size_t q) {
    if (tails_.empty()) tails_.resize(end_);
    std::vector<size_t> path;  // control bytes not walked before
    size_t p = q;
    while (p < end_ && tails_[p].stop == 0) {
      --steps_;
      path.push_back(p);
      size_t added = 0;
      p = NextPacket(bytes_[p], p, end_, added);
    }
    const Tail stopped{static_cast<uint32_t>(p), 0, 0};
    for (auto at = path.rbegin(); at != path.rend(); ++at) {
      size_t added = 0;
      const size_t next = NextPacket(bytes_[*at], *at, end_, added);
      const Tail& on = next < end_ ? tails_[next] : stopped;
      const auto a = static_cast<uint32_t>(added);
      tails_[*at] = {on.stop, on.added + a, next < end_ ? on.before_last + a : 0};
    }
    return tails_[q];
  }

  const std::vector<uint8_t>& bytes_;
  size_t end_;
  size_t until_;
  int64_t& steps_;
  std::vector<Tail> tails_;
};

// Every layout whose packets fill the field exactly and expand to until
// image bytes: a control byte the gap covers takes each value its known bits
// allow. The counts of image bytes before each such byte from which the
// field can still end right are found first, from the last byte back, so
// that only the layouts that do end right are walked. Cut short (steps
// below 0) when more packets are walked than steps allows (counted down);
// more than kMaxLayouts layouts, and no more are looked for.
std::vector<Layout> Layouts(const std::vector<uint8_t>& bytes, size_t gap_bit, size_t n,
                            size_t offset, size_t end, size_t until, int64_t& steps) {
  std::vector<Layout> layouts;
  const size_t first = gap_bit / 8;
  const size_t past = (gap_bit + n + 7) / 8;  // the first byte after the gap
  auto covered = [&](size_t p) { return p >= first && p < past && p < end; };
  WalkOn on(bytes, end, until, steps);
  auto ends_right = [&](size_t p, size_t count) {
    const std::optional<size_t> needed = on.Needed(p);
    return needed && *needed == count;
  };

  // Up to the first control byte the gap covers, the packets are known.
  Layout l{bytes, {}, {}};
  size_t p = 0;
  size_t count = offset;
  while (p < end && count < kImageSize && !covered(p)) {
    if (p >= past) {
      if (ends_right(p, count)) layouts.push_back(std::move(l));
      return layouts;
    }
    if (--steps < 0) return layouts;
    l.controls.push_back(p);
    l.counts.push_back(count);
    p = NextPacket(bytes[p], p, end, count);
  }
  if (!covered(p) || count >= kImageSize) {
    if (p == end && count == until) layouts.push_back(std::move(l));
    return layouts;
  }

  // Each value a covered control byte can take.
  auto each_value = [&](size_t at, auto&& take) {
    uint8_t free = 0;
    for (size_t j = 0; j < 8; ++j) {
      const size_t b = 8 * at + j;
      if (b >= gap_bit && b < gap_bit + n) free |= static_cast<uint8_t>(0x80 >> j);
    }
    const uint8_t known = bytes[at] & static_cast<uint8_t>(~free);
    uint8_t v = 0;  // subsets of the free bits, counted through
    do {
      take(static_cast<uint8_t>(known | v));
      v = static_cast<uint8_t>((v - free) & free);
    } while (v != 0);
  };
  // can[at - first]: the counts before covered byte at, sorted, from which
  // the field ends right.
  std::vector<std::vector<size_t>> can(past - first);
  for (size_t at = std::min(past, end); at-- > p;) {
    std::vector<size_t>& counts = can[at - first];
    each_value(at, [&](uint8_t control) {
      size_t added = 0;
      const size_t next = NextPacket(control, at, end, added);
      auto take = [&](size_t c) {
        if (c >= added && c - added < kImageSize) counts.push_back(c - added);
      };
      if (covered(next)) {
        for (const size_t c : can[next - first]) take(c);
      } else if (const std::optional<size_t> needed = on.Needed(next)) {
        take(*needed);
      }
    });
    std::sort(counts.begin(), counts.end());
    counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  }
  auto can_end = [&](size_t at, size_t c) {
    return std::binary_search(can[at - first].begin(), can[at - first].end(), c);
  };
  if (!can_end(p, count)) return layouts;

  // The layouts themselves, walked only where they end right.
  std::function<void(size_t, size_t)> walk = [&](size_t at, size_t c) {
    const uint8_t was = l.bytes[at];
    l.controls.push_back(at);
    l.counts.push_back(c);
    each_value(at, [&](uint8_t control) {
      if (layouts.size() > kMaxLayouts) return;
      size_t next_count = c;
      const size_t next = NextPacket(control, at, end, next_count);
      l.bytes[at] = control;
      if (covered(next)) {
        if (can_end(next, next_count)) walk(next, next_count);
      } else if (ends_right(next, next_count)) {
        layouts.push_back(l);
      }
    });
    l.bytes[at] = was;
    l.controls.pop_back();
    l.counts.pop_back();
  };
  walk(p, count);
  return layouts;
}

}  // namespace

std::vector<uint64_t> SolveGf2(const std::vector<uint64_t>& rows, const std::vector<uint8_t>& rhs,
                               size_t unknowns, size_t max_free, bool* too_many) {
  if (too_many) *too_many = false;
  std::vector<uint64_t> a = rows;
  std::vector<uint8_t> b = rhs;
  std::vector<size_t> pivot_row(unknowns, SIZE_MAX);
  size_t rank = 0;
  for (size_t c = 0; c < unknowns && rank < a.size(); ++c) {
    const uint64_t bit = uint64_t{1} << c;
    size_t r = rank;
    while (r < a.size() && !(a[r] & bit)) ++r;
    if (r == a.size()) continue;
    std::swap(a[r], a[rank]);
    std::swap(b[r], b[rank]);
    for (size_t k = 0; k < a.size(); ++k) {
      if (k != rank && (a[k] & bit)) {
        a[k] ^= a[rank];
        b[k] ^= b[rank];
      }
    }
    pivot_row[c] = rank++;
  }
  for (size_t r = rank; r < a.size(); ++r)
    if (b[r]) return {};  // inconsistent
  std::vector<size_t> free;
  for (size_t c = 0; c < unknowns; ++c)
    if (pivot_row[c] == SIZE_MAX) free.push_back(c);
  if (free.size() > max_free) {
    if (too_many) *too_many = true;
    return {};
  }
  std::vector<uint64_t> solutions;
  for (uint64_t f = 0; f < (uint64_t{1} << free.size()); ++f) {
    uint64_t x = 0;
    for (size_t k = 0; k < free.size(); ++k)
      if ((f >> k) & 1) x |= uint64_t{1} << free[k];
    // Each pivot unknown is its row's right side plus the free ones in it.
    for (size_t c = 0; c < unknowns; ++c) {
      if (pivot_row[c] == SIZE_MAX) continue;
      const size_t r = pivot_row[c];
      const uint64_t others = a[r] & ~(uint64_t{1} << c) & x;
      const uint64_t v = (b[r] ^ static_cast<uint64_t>(std::popcount(others) & 1)) & 1;
      x |= v << c;
    }
    solutions.push_back(x);
  }
  return solutions;
}

std::vector<GapBridge> GapBridges(const std::vector<const SegmentRead*>& reads, size_t at,
                                  int64_t* work_left, size_t* fillings) {
  std::vector<GapBridge> bridges;
  size_t found = 0;  // fillings that answer the equations, near the gap's length
  // The chance that a reading wrong somewhere else still finds an answer in
  // one of the systems solved: about 2^(unknowns - 40) for each.
  double chance = 0;
  if (fillings) *fillings = 0;
  // Only the one answer of the equations is a bridge: the gap's measured
  // length is not sure enough to choose among several near it.
  auto one_answer = [&]() -> std::vector<GapBridge> {
    if (fillings) *fillings = found;
    if (found != 1) bridges.clear();
    for (GapBridge& b : bridges) b.chance = std::min(chance, 1.0);
    return std::move(bridges);
  };
  // A search cut short has not shown that its answer is the only one.
  auto cut_short = [&]() -> std::vector<GapBridge> {
    if (fillings) *fillings = found;
    return {};
  };
  const size_t segments = reads.size();
  if (at >= segments) return bridges;
  const SegmentRead& read = *reads[at];
  if (read.gaps.size() != 1 || !read.complete) return bridges;
  for (size_t i = 0; i < segments; ++i)
    if (i != at && (!reads[i]->gaps.empty() || !reads[i]->complete)) return bridges;
  const DataGap& gap = read.gaps[0];
  if (gap.fewest > kMaxGapBits) return bridges;
  const bool last = at + 1 == segments;
  const auto size = static_cast<size_t>(read.size);
  if (last && size < kCrcBytes) return bridges;
  const size_t packets_end = last ? size - kCrcBytes : size;

  std::vector<std::vector<uint8_t>> bytes;
  for (const SegmentRead* r : reads) bytes.push_back(BytesOf(*r));
  auto fields = [&bytes, &reads](size_t n) {
    std::vector<std::span<const uint8_t>> f;
    for (size_t i = 0; i < n; ++i)
      f.emplace_back(bytes[i].data(), static_cast<size_t>(reads[i]->size));
    return f;
  };
  // Where the segment's bytes start in the image, and where they must end
  // for the segments after it to complete it.
  const std::vector<std::span<const uint8_t>> before = fields(at);
  const size_t offset = before.empty() ? 0 : ExpandDisk(before).image.size();
  size_t after_length = 0;
  for (size_t i = at + 1; i < segments; ++i) {
    const size_t length = ExpandedLength(*reads[i], i + 1 == segments);
    if (length == 0) return bridges;
    after_length += length;
  }
  if (offset + after_length >= kImageSize) return bridges;
  const size_t until = kImageSize - after_length;

  // The bits of the gap, and in the second pass those at its edges, where
  // the wave faded out or back in, are unknowns: for bits read wrong beside
  // the gap when no filling of the gap alone answers.
  for (size_t doubt = 0; doubt < 2 && found == 0; ++doubt) {
    const size_t before = doubt ? std::min(kDoubtBefore, gap.bit) : 0;
    const size_t after = doubt ? kDoubtAfter : 0;
    const size_t lo = gap.bit - before;
    for (size_t n = gap.fewest; n <= gap.most; ++n) {
      const size_t m = before + n + after;  // the unknown bits, from lo on
      SegmentRead zero;
      if (!ZeroFilled(read, n, zero)) continue;
      if (lo + m > 8 * packets_end) continue;
      std::fill_n(zero.values.begin() + static_cast<std::ptrdiff_t>(lo), m, 0);
      const std::vector<uint8_t> zero_bytes = BytesOf(zero);
      if (work_left && *work_left <= 0) return cut_short();
      const int64_t allowed = work_left ? *work_left : std::numeric_limits<int64_t>::max();
      int64_t steps = allowed;
      const std::vector<Layout> layouts =
          Layouts(zero_bytes, lo, m, offset, packets_end, until, steps);
      if (work_left) *work_left -= allowed - std::max<int64_t>(steps, 0);
      if (steps < 0 || layouts.size() > kMaxLayouts) return cut_short();
      for (const Layout& layout : layouts) {
        bytes[at] = layout.bytes;
        // Every gap bit outside the control bytes is an unknown; each lands
        // on one image byte, or on every byte of a run.
        std::vector<size_t> unknown;   // the gap bits that are
        std::vector<uint32_t> effect;  // what each turns in the image's register
        size_t packet = 0;
        for (size_t i = 0; i < m; ++i) {
          const size_t b = lo + i;
          const size_t k = b / 8;
          while (packet + 1 < layout.controls.size() && layout.controls[packet + 1] <= k) ++packet;
          const size_t control_at = layout.controls[packet];
          if (control_at == k) continue;  // fixed by the layout
          const uint8_t control = layout.bytes[control_at];
          const bool run = (control & 0x80) != 0;
          const size_t image_at = layout.counts[packet] + (run ? 0 : k - control_at - 1);
          const size_t span = run ? (control & 0x7F) : 1;
          if (span == 0) continue;  // a run of none: the bit changes nothing
          if (image_at + span > kImageSize) return cut_short();
          const std::vector<uint8_t> one(span, static_cast<uint8_t>(0x80 >> (b % 8)));
          unknown.push_back(i);
          effect.push_back(CrcJoin(CrcRegister(0, one), 0, CrcShift(kImageSize - image_at - span)));
        }
        if (unknown.size() > (doubt ? kMaxDoubtUnknowns : kMaxUnknowns)) continue;
        if (work_left && *work_left <= 0) return cut_short();
        const DiskExpansion e = ExpandDisk(fields(segments));
        if (work_left) *work_left -= static_cast<int64_t>(e.image.size());
        if (e.completed_by != segments || e.image.size() != kImageSize) continue;
        const uint32_t sent = CrcAfterPackets(fields(segments).back(), e.end);
        const uint32_t wrong = CrcRegister(0, e.image) ^ ReverseBytes(sent);
        const uint8_t syndrome = Syndrome(bytes[at]);
        // Row j of the check byte: the unknowns in bit j of their bytes; row
        // 8 + j of the CRC: the unknowns that turn bit j of the register.
        std::vector<uint64_t> rows(8 + 32, 0);
        std::vector<uint8_t> rhs(8 + 32, 0);
        for (size_t j = 0; j < 8; ++j) rhs[j] = (syndrome >> j) & 1;
        for (size_t j = 0; j < 32; ++j) rhs[8 + j] = (wrong >> j) & 1;
        for (size_t u = 0; u < unknown.size(); ++u) {
          rows[7 - (lo + unknown[u]) % 8] |= uint64_t{1} << u;
          for (size_t j = 0; j < 32; ++j)
            if ((effect[u] >> j) & 1) rows[8 + j] |= uint64_t{1} << u;
        }
        bool too_many = false;
        const std::vector<uint64_t> answers =
            SolveGf2(rows, rhs, unknown.size(), kMaxFree, &too_many);
        chance += std::ldexp(1.0, static_cast<int>(unknown.size()) - static_cast<int>(rows.size()));
        if (too_many) {
          found = size_t{1} << kMaxFree;
          return one_answer();
        }
        for (const uint64_t x : answers) {
          GapBridge bridge{zero, n};
          for (size_t b = lo; b < lo + m; ++b)
            bridge.read.values[b] = (layout.bytes[b / 8] >> (7 - b % 8)) & 1;
          for (size_t u = 0; u < unknown.size(); ++u)
            bridge.read.values[lo + unknown[u]] = (x >> u) & 1;
          size_t ones = 0;
          for (size_t i = 0; i < n; ++i) ones += bridge.read.values[gap.bit + i];
          if (!FitsLength(gap, n, ones, kLengthDoubt)) continue;
          if (++found > 1) return one_answer();
          if (FitsLength(gap, n, ones, doubt ? kLengthDoubt : kGapTolerance))
            bridges.push_back(std::move(bridge));
        }
      }
    }
  }
  return one_answer();
}

}  // namespace decoder::recovery
