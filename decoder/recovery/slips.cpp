// Readings with one or two bits put in or taken out where the check byte then holds.
#include "decoder/recovery/slips.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "decoder/recovery/crc32.h"
#include "decoder/recovery/packets.h"
#include "decoder/recovery/proof.h"
#include "decoder/tape/tape.h"

namespace decoder::recovery {

std::vector<Slip> SlipsThatHold(const SegmentRead& read) {
  std::vector<Slip> slips;
  const size_t total = read.Bits();
  if (!read.gaps.empty() || !read.complete || read.values.size() <= total) return slips;
  const std::vector<uint8_t>& v = read.values;
  // The check holds when every column (bit of the byte) has even parity;
  // bits after the slip move one column on or back.
  std::array<uint8_t, 8> all{};
  for (size_t i = 0; i < total; ++i) all[i % 8] ^= v[i];
  std::array<uint8_t, 8> before{};
  for (size_t p = 0; p < total; ++p) {
    std::array<uint8_t, 8> after{};
    for (size_t j = 0; j < 8; ++j) after[j] = all[j] ^ before[j];
    // Put in at p: the field's last bit falls out.
    std::array<uint8_t, 8> put_in = before;
    const std::array<uint8_t, 8> moved = [&] {
      std::array<uint8_t, 8> m = after;
      m[(total - 1) % 8] ^= v[total - 1];
      return m;
    }();
    for (size_t j = 0; j < 8; ++j) put_in[(j + 1) % 8] ^= moved[j];
    for (uint8_t b = 0; b < 2; ++b) {
      if (p > 0 && v[p - 1] == b) continue;  // the same as putting it in before
      uint8_t odd = 0;
      for (size_t j = 0; j < 8; ++j) odd |= static_cast<uint8_t>(put_in[j] ^ (j == p % 8 ? b : 0));
      if (odd == 0) slips.push_back({p, true, b});
    }
    // The 1 at p was 00: a 0 put in, and the 1 after it, now in the next
    // column, is a 0.
    if (v[p] == 1 && p + 1 < total) {
      uint8_t odd = 0;
      for (size_t j = 0; j < 8; ++j) odd |= static_cast<uint8_t>(put_in[j] ^ (j == (p + 1) % 8));
      if (odd == 0) slips.push_back({p, true, 0, true});
    }
    // Taken out at p: the bit after the field comes in.
    const bool plain = p == 0 || v[p - 1] != v[p];
    // Or the 00 at p was a 1: one 0 taken out, the other, now at p, is a 1.
    const bool cycle = v[p] == 0 && p + 1 < total && v[p + 1] == 0;
    if (plain || cycle) {
      std::array<uint8_t, 8> out = before;
      std::array<uint8_t, 8> rest = after;
      rest[p % 8] ^= v[p];
      for (size_t j = 0; j < 8; ++j) out[(j + 7) % 8] ^= rest[j];
      out[(total - 1) % 8] ^= v[total];
      uint8_t odd = 0;
      uint8_t odd_cycle = 0;
      for (size_t j = 0; j < 8; ++j) {
        odd |= out[j];
        odd_cycle |= static_cast<uint8_t>(out[j] ^ (j == p % 8));
      }
      if (plain && odd == 0) slips.push_back({p, false, 0});
      if (cycle && odd_cycle == 0) slips.push_back({p, false, 0, true});
    }
    before[p % 8] ^= v[p];
  }
  return slips;
}

namespace {

constexpr size_t kCrcBytes = 4;

bool Fills(std::pair<size_t, size_t> walk, size_t end, bool last) {
  return walk.first == end && (last ? walk.second <= kImageSize : walk.second < kImageSize);
}

size_t PacketsEnd(const SegmentRead& read, bool last) {
  const auto size = static_cast<size_t>(read.size);
  if (last) return size < kCrcBytes ? 0 : size - kCrcBytes;
  return size;
}

}  // namespace

size_t ExpandedLength(const SegmentRead& read, bool last) {
  const size_t end = PacketsEnd(read, last);
  if (end == 0 || read.values.size() < 8 * end) return 0;
  const auto byte_at = [&read](size_t k) {
    uint8_t b = 0;
    for (size_t j = 0; j < 8; ++j) b = static_cast<uint8_t>(b << 1 | read.values[8 * k + j]);
    return b;
  };
  const auto walk = WalkPackets(byte_at, 0, 0, end);
  return Fills(walk, end, last) ? walk.second : 0;
}

namespace {

// What the flip ranking needs of a whole reading, worked out once for every
// packet it looks in.
struct FlipBasis {
  std::vector<uint8_t> columns;  // the check byte's column parities before each bit
  std::vector<size_t> unsure;    // the reading's least sure bits, least sure first
};
FlipBasis FlipBasisOf(const SegmentRead& read);
// A slip and what its flips cost: their confidences, then its own.
using RankedSlip = std::pair<std::pair<int, int>, Slip>;
std::vector<RankedSlip> SlipsByFlips(const SegmentRead& read, const FlipBasis& basis, size_t first,
                                     size_t stop, bool put, size_t keep);
// The `keep` cheapest of ranked, cheapest first.
void KeepCheapest(std::vector<RankedSlip>& ranked, size_t keep) {
  const size_t kept = std::min(keep, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                    ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ranked.resize(kept);
}

// Whether a walk that expands to `count` bytes makes up `length`: exactly,
// or, where `flipped`, but for one wrong bit in a run's count.
bool CountFlipped(size_t count, size_t length, bool flipped) {
  if (count == length) return true;
  const size_t off = count > length ? count - length : length - count;
  return flipped && off < 0x80 && (off & (off - 1)) == 0;
}

}  // namespace

std::vector<Slip> SlipsByPackets(const SegmentRead& read, bool last, size_t length, size_t places,
                                 bool flipped) {
  std::vector<Slip> slips;
  const size_t end = PacketsEnd(read, last);
  if (end == 0 || !read.gaps.empty() || !read.complete || read.values.size() + 1 < read.Bits())
    return slips;
  const std::vector<uint8_t>& v = read.values;
  // Byte k of the reading with every bit from `shift` bits on taken one
  // later (a bit lost before) or one earlier (a bit doubled).
  auto shifted = [&v](int shift) {
    return [&v, shift](size_t k) {
      uint8_t b = 0;
      for (size_t j = 0; j < 8; ++j) {
        const auto at = static_cast<std::ptrdiff_t>(8 * k + j) + shift;
        b = static_cast<uint8_t>(b << 1 | (at < 0 ? 0 : v[static_cast<size_t>(at)]));
      }
      return b;
    };
  };
  std::vector<size_t> controls;
  std::vector<size_t> counts;
  // A walk thrown off by a slip often falls back into step with the packets
  // and fills the field all the same: then only the length it expands to
  // shows the slip.
  const auto as_read = WalkPackets(shifted(0), 0, 0, end, &controls, &counts);
  if (Fills(as_read, end, last) && (length == 0 || as_read.second == length)) return slips;
  // A slip within the packet before control byte c leaves the packets up to
  // c as read and every one after it shifted: where the shifted walk then
  // fills the field, the slip is in that packet, at one of its least sure bits.
  const std::vector<Slip> hold = flipped ? std::vector<Slip>{} : SlipsThatHold(read);
  std::optional<FlipBasis> basis;
  // Where flipped, the cheapest over every packet that fits.
  std::vector<RankedSlip> by_flips;
  for (size_t c = 1; c < controls.size(); ++c) {
    for (const int shift : {-1, 1}) {
      const auto walk = WalkPackets(shifted(shift), controls[c], counts[c], end);
      if (!Fills(walk, end, last) || (length != 0 && !CountFlipped(walk.second, length, flipped)))
        continue;
      const size_t first = 8 * (controls[c - 1] + 1);
      const size_t stop = 8 * controls[c];
      if (flipped) {
        // The check byte shows few wrong bits besides: the slips after which
        // it holds once some of the reading's least sure bits are flipped.
        if (!basis) basis = FlipBasisOf(read);
        const std::vector<RankedSlip> ranked =
            SlipsByFlips(read, *basis, first, stop, shift < 0, places);
        by_flips.insert(by_flips.end(), ranked.begin(), ranked.end());
        if (by_flips.size() > 2 * places) KeepCheapest(by_flips, places);
        continue;
      }
      std::vector<size_t> at;
      for (size_t b = first; b < stop; ++b) at.push_back(b);
      // Where the check byte holds after it, first.
      for (const Slip& h : hold)
        if (h.bit >= first && h.bit < stop && h.put == (shift < 0)) slips.push_back(h);
      const size_t keep = std::min(places, at.size());
      std::partial_sort(
          at.begin(), at.begin() + static_cast<std::ptrdiff_t>(keep), at.end(),
          [&](size_t a, size_t b) { return read.confidence[a] < read.confidence[b]; });
      for (size_t k = 0; k < keep; ++k) {
        if (shift < 0) {
          // The lost bit on either side of the unsure one: the same when
          // it has the unsure one's value.
          for (uint8_t b = 0; b < 2; ++b) {
            slips.push_back({at[k], true, b});
            if (b != v[at[k]]) slips.push_back({at[k] + 1, true, b});
          }
          if (v[at[k]] == 1) slips.push_back({at[k], true, 0, true});
        } else {
          slips.push_back({at[k], false, 0});
          // Two 0 bits, the unsure one and either neighbour, that were one 1.
          if (v[at[k]] != 0) continue;
          if (at[k] > 0 && v[at[k] - 1] == 0) slips.push_back({at[k] - 1, false, 0, true});
          if (at[k] + 1 < v.size() && v[at[k] + 1] == 0) slips.push_back({at[k], false, 0, true});
        }
      }
    }
  }
  KeepCheapest(by_flips, places);
  for (const RankedSlip& r : by_flips) slips.push_back(r.second);
  return slips;
}

namespace {

// Column parities of a reading's first i bits, column j (bit j of the
// byte) for the bits at j, j + 8, ...: entry i for bits [0, i).
std::vector<uint8_t> ColumnsBefore(const std::vector<uint8_t>& v) {
  std::vector<uint8_t> columns(v.size() + 1, 0);
  for (size_t i = 0; i < v.size(); ++i)
    columns[i + 1] = static_cast<uint8_t>(columns[i] ^ (v[i] << (i % 8)));
  return columns;
}

// Columns moved on by `by` places (bits taken `by` later in the field).
uint8_t Turned(uint8_t columns, int by) {
  const int d = ((by % 8) + 8) % 8;
  return static_cast<uint8_t>((columns << d | columns >> (8 - d)) & 0xFF);
}

// What undoing a slip leaves at its place, for a reading whose bits from
// there on stand `offset` places later in the field: the columns of the
// bits it puts there, and the first bit of the reading after it.
struct Undone {
  uint8_t columns = 0;
  size_t resume = 0;
};

Undone Undo(const Slip& slip, int offset, size_t total) {
  const auto column_at = [&](size_t bit, uint8_t value) {
    const auto at = static_cast<std::ptrdiff_t>(bit) + offset;
    if (value == 0 || at < 0 || static_cast<size_t>(at) >= total) return uint8_t{0};
    return static_cast<uint8_t>(1 << (static_cast<size_t>(at) % 8));
  };
  if (slip.put)  // the put-in bit; a split 1's bit becomes 0
    return {column_at(slip.bit, slip.cycle ? 0 : slip.value), slip.bit + (slip.cycle ? 1 : 0)};
  // Taken out; the 1 of two joined 0 bits stays in the second one's place.
  if (slip.cycle) return {column_at(slip.bit, 1), slip.bit + 2};
  return {0, slip.bit + 1};
}

// The slips of one kind (put in or taken out) within bits [first, stop), and
// how unsure each is: the confidence of the bits it changes or stands beside.
std::vector<std::pair<Slip, int>> SlipsWithin(const SegmentRead& read, size_t first, size_t stop,
                                              bool put) {
  const std::vector<uint8_t>& v = read.values;
  const std::vector<uint8_t>& sure = read.confidence;
  std::vector<std::pair<Slip, int>> slips;
  for (size_t b = std::max<size_t>(first, 1); b < stop && b + 1 < v.size(); ++b) {
    if (put) {
      const int beside = std::min(sure[b - 1], sure[b]);
      for (uint8_t x = 0; x < 2; ++x)
        if (v[b - 1] != x) slips.push_back({{b, true, x}, beside});
      if (v[b] == 1) slips.push_back({{b, true, 0, true}, sure[b]});
    } else {
      if (v[b - 1] != v[b]) slips.push_back({{b, false, 0}, sure[b]});
      if (v[b] == 0 && v[b + 1] == 0)
        slips.push_back({{b, false, 0, true}, std::max(sure[b], sure[b + 1])});
    }
  }
  return slips;
}

constexpr size_t kFlipBits = 12;

// The n least sure of the field's bits, least sure first, the earlier of two
// alike first: kept in a small heap rather than by sorting every bit's place.
std::vector<size_t> LeastSure(const SegmentRead& read, size_t n) {
  const auto less_sure = [&read](size_t a, size_t b) {
    return std::pair(read.confidence[a], a) < std::pair(read.confidence[b], b);
  };
  std::vector<size_t> unsure;
  const size_t bits = std::min(read.Bits(), read.values.size());
  for (size_t i = 0; i < bits && n > 0; ++i) {
    if (unsure.size() == n && !less_sure(i, unsure.front())) continue;
    if (unsure.size() == n) {
      std::pop_heap(unsure.begin(), unsure.end(), less_sure);
      unsure.pop_back();
    }
    unsure.push_back(i);
    std::push_heap(unsure.begin(), unsure.end(), less_sure);
  }
  std::sort_heap(unsure.begin(), unsure.end(), less_sure);
  return unsure;
}

FlipBasis FlipBasisOf(const SegmentRead& read) {
  return {ColumnsBefore(read.values), LeastSure(read, kFlipBits)};
}

// The slips of one kind within bits [first, stop) after which the check
// byte holds as it stands or with one or two of the reading's least sure
// bits flipped, at most `keep`: those the flips of least confidence make
// hold first.
std::vector<RankedSlip> SlipsByFlips(const SegmentRead& read, const FlipBasis& basis, size_t first,
                                     size_t stop, bool put, size_t keep) {
  const std::vector<uint8_t>& v = read.values;
  const size_t total = read.Bits();
  const std::vector<uint8_t>& columns = basis.columns;
  const std::vector<size_t>& unsure = basis.unsure;
  const size_t few = unsure.size();
  std::vector<RankedSlip> ranked;
  for (const auto& [within, sure] : SlipsWithin(read, first, stop, put)) {
    const Slip& slip = within;  // a binding a lambda can name
    const int d = put ? 1 : -1;
    const Undone u = Undo(slip, 0, total);
    const size_t tail_end =
        std::min(v.size(), static_cast<size_t>(static_cast<std::ptrdiff_t>(total) - d));
    if (u.resume > tail_end) continue;
    const auto odd = static_cast<uint8_t>(columns[slip.bit] ^ u.columns ^
                                          Turned(columns[tail_end] ^ columns[u.resume], d));
    // A bit taken out brings in the one after the reading: either value.
    const uint8_t unknown = tail_end + static_cast<size_t>(d > 0 ? 0 : 1) > v.size()
                                ? static_cast<uint8_t>(1 << ((total - 1) % 8))
                                : 0;
    // A flipped bit's column, as it stands once the slip is undone.
    const auto column = [&](size_t i) {
      const size_t at = i < slip.bit ? i : static_cast<size_t>(static_cast<std::ptrdiff_t>(i) + d);
      return static_cast<uint8_t>(1 << (at % 8));
    };
    int cost = -1;
    const auto fits = [&](uint8_t flips, int c) {
      if ((flips == odd || (unknown != 0 && (flips ^ unknown) == odd)) && (cost < 0 || c < cost))
        cost = c;
    };
    fits(0, 0);
    for (size_t a = 0; a < few; ++a) {
      if (unsure[a] == slip.bit) continue;
      fits(column(unsure[a]), read.confidence[unsure[a]]);
      for (size_t b = a + 1; b < few; ++b)
        if (unsure[b] != slip.bit)
          fits(column(unsure[a]) ^ column(unsure[b]),
               read.confidence[unsure[a]] + read.confidence[unsure[b]]);
    }
    if (cost >= 0) ranked.push_back({{cost, sure}, slip});
  }
  KeepCheapest(ranked, keep);
  return ranked;
}

// Bytes of a reading with every bit taken `shift` places later.
std::vector<uint8_t> ShiftedBytes(const std::vector<uint8_t>& v, int shift, size_t end) {
  std::vector<uint8_t> bytes(end, 0);
  for (size_t k = 0; k < end; ++k)
    for (size_t j = 0; j < 8; ++j) {
      const auto at = static_cast<std::ptrdiff_t>(8 * k + j) + shift;
      const uint8_t bit =
          at < 0 || static_cast<size_t>(at) >= v.size() ? 0 : v[static_cast<size_t>(at)];
      bytes[k] = static_cast<uint8_t>(bytes[k] << 1 | bit);
    }
  return bytes;
}

// For every control byte p, where the walk from it ends and how many bytes
// it expands to (a walk's later packets are those of the walk from its next
// control byte, so one pass from the end gives them all).
struct WalksFrom {
  std::vector<size_t> ends;
  std::vector<size_t> counts;
};

WalksFrom Walks(const std::vector<uint8_t>& bytes, size_t end) {
  WalksFrom w{std::vector<size_t>(end, end), std::vector<size_t>(end, 0)};
  for (size_t p = end; p-- > 0;) {
    size_t count = 0;
    const size_t next = NextPacket(bytes[p], p, end, count);
    w.ends[p] = next >= end ? next : w.ends[next];
    w.counts[p] = count + (next >= end ? 0 : w.counts[next]);
  }
  return w;
}

// Two packets, each in bits [first, stop) of the reading, and which way
// each slip goes.
struct PacketPair {
  size_t first[2];
  size_t stop[2];
  int shift[2];
};

constexpr size_t kPacketPairs = 64;

// At most this many bits more than a gap was read with are counted in it.
constexpr size_t kGapCounts = 4;

// The packet pairs of a reading whose walk fills the field to `length`
// bytes with the packets after each shifted (at most `most`), and the
// reading's bytes shifted -2 to 2 places.
struct PairsFound {
  std::vector<PacketPair> pairs;
  std::array<std::vector<uint8_t>, 5> bytes;
};

PairsFound PacketPairsOf(const std::vector<uint8_t>& v, size_t end, size_t length, size_t most) {
  PairsFound f;
  std::vector<size_t> controls;
  std::vector<size_t> counts;
  for (int s = -2; s <= 2; ++s) f.bytes[static_cast<size_t>(s + 2)] = ShiftedBytes(v, s, end);
  const std::vector<uint8_t>& as_read = f.bytes[2];
  WalkPackets([&](size_t k) { return as_read[k]; }, 0, 0, end, &controls, &counts);
  // The walks after the second slip: shifted -2, 0 or 2 in all.
  std::array<WalksFrom, 3> after;
  for (int t = -2; t <= 2; t += 2)
    after[static_cast<size_t>(t / 2 + 1)] = Walks(f.bytes[static_cast<size_t>(t + 2)], end);
  // A first slip in the packet before control c; from c the walk goes on
  // shifted, and a second slip in one of its packets leaves the rest
  // shifted again, to fill the field to the length.
  std::vector<PacketPair>& found = f.pairs;
  for (size_t c = 1; c < controls.size() && found.size() < most; ++c) {
    for (const int s1 : {-1, 1}) {
      const std::vector<uint8_t>& first = f.bytes[static_cast<size_t>(s1 + 2)];
      const auto at = [s1](size_t k) {
        return static_cast<size_t>(static_cast<std::ptrdiff_t>(8 * k) + s1);
      };
      size_t p = controls[c];
      size_t count = counts[c];
      while (p < end && count < kImageSize && found.size() < most) {
        const size_t before = p;
        p = NextPacket(first[p], p, end, count);
        if (p >= end) break;
        for (const int s2 : {-1, 1}) {
          const WalksFrom& w = after[static_cast<size_t>((s1 + s2) / 2 + 1)];
          if (w.ends[p] == end && count + w.counts[p] == length)
            found.push_back(
                {{8 * (controls[c - 1] + 1), at(before + 1)}, {8 * controls[c], at(p)}, {s1, s2}});
        }
      }
    }
  }
  return f;
}

}  // namespace

std::vector<SlipPair> SlipPairsByPackets(const SegmentRead& read, bool last, size_t length,
                                         size_t keep) {
  std::vector<SlipPair> pairs;
  const size_t end = PacketsEnd(read, last);
  const size_t total = read.Bits();
  if (end == 0 || length == 0 || !read.gaps.empty() || !read.complete ||
      read.values.size() + 2 < total)
    return pairs;
  const std::vector<uint8_t>& v = read.values;
  const std::vector<PacketPair> found = PacketPairsOf(v, end, length, kPacketPairs).pairs;
  // Within each pair of packets: the check byte holds when the columns the
  // first slip leaves equal those the second leaves (each side's share of
  // the bits between them is split at the second slip).
  const std::vector<uint8_t> columns = ColumnsBefore(v);
  std::vector<std::pair<int, SlipPair>> ranked;
  for (const PacketPair& pp : found) {
    const int d1 = pp.shift[0] < 0 ? 1 : -1;
    const int d2 = pp.shift[1] < 0 ? 1 : -1;
    const auto tail_end = static_cast<size_t>(static_cast<std::ptrdiff_t>(total) - d1 - d2);
    if (tail_end > v.size()) continue;
    std::array<std::vector<std::pair<int, Slip>>, 256> seconds;
    for (const auto& [slip, unsure] : SlipsWithin(read, pp.first[1], pp.stop[1], pp.shift[1] < 0)) {
      const Undone u = Undo(slip, d1, total);
      if (u.resume > tail_end) continue;
      const auto share =
          static_cast<uint8_t>(Turned(columns[slip.bit], d1) ^ u.columns ^
                               Turned(columns[tail_end] ^ columns[u.resume], d1 + d2));
      seconds[share].emplace_back(unsure, slip);
    }
    for (auto& list : seconds)
      std::sort(list.begin(), list.end(),
                [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [slip, unsure] : SlipsWithin(read, pp.first[0], pp.stop[0], pp.shift[0] < 0)) {
      const Undone u = Undo(slip, 0, total);
      const auto share =
          static_cast<uint8_t>(columns[slip.bit] ^ u.columns ^ Turned(columns[u.resume], d1));
      const auto& partners = seconds[share];
      for (size_t k = 0; k < std::min(keep, partners.size()); ++k) {
        if (partners[k].second.bit < u.resume + 1) continue;
        ranked.push_back({unsure + partners[k].first, {slip, partners[k].second}});
      }
    }
  }
  const size_t kept = std::min(keep, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                    ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < kept; ++k) pairs.push_back(ranked[k].second);
  return pairs;
}

namespace {

// Bit i of the field with one slip of the reading v undone; a bit outside
// the reading is 0.
uint8_t FieldBit(const std::vector<uint8_t>& v, const Slip& slip, std::ptrdiff_t i) {
  const auto at = [&v](std::ptrdiff_t k) -> uint8_t {
    return k < 0 || static_cast<size_t>(k) >= v.size() ? 0 : v[static_cast<size_t>(k)];
  };
  const auto b = static_cast<std::ptrdiff_t>(slip.bit);
  if (i < b) return at(i);
  if (slip.put) {
    if (slip.cycle) return i <= b + 1 ? 0 : at(i - 1);
    return i == b ? slip.value : at(i - 1);
  }
  return static_cast<uint8_t>(at(i + 1) ^ (slip.cycle && i == b ? 1 : 0));
}

// Byte k of a field whose bit i is bit(i).
template <typename BitAt>
uint8_t FieldByte(const BitAt& bit, size_t k) {
  uint8_t b = 0;
  for (size_t j = 0; j < 8; ++j)
    b = static_cast<uint8_t>(b << 1 | bit(static_cast<std::ptrdiff_t>(8 * k + j)));
  return b;
}

// One packet's candidates: what its data bytes turn in the image's register
// (where they expand, to the image's end) and in the check byte.
struct Share {
  uint32_t reg = 0;
  uint8_t check = 0;
};

// The packet with control byte `control` at field byte q, its data bytes
// given by byte(k), expanding to image byte `at` on.
template <typename ByteAt>
Share PacketShare(uint8_t control, size_t q, size_t at, const ByteAt& byte,
                  std::vector<uint8_t>& out) {
  const size_t n = control & 0x7F;
  Share s;
  out.clear();
  if (control & 0x80) {
    const uint8_t b = byte(q + 1);
    s.check = b;
    out.assign(n, b);
  } else {
    for (size_t k = q + 1; k <= q + n; ++k) out.push_back(byte(k));
    for (const uint8_t b : out) s.check ^= b;
  }
  if (!out.empty()) s.reg = CrcJoin(CrcRegister(0, out), 0, CrcShift(kImageSize - at - out.size()));
  return s;
}

// Flips tried beside a pair: each of the least sure bits, and each with a
// neighbour of the other value swapped; two of the very least sure together.
constexpr size_t kCrcFlipBits = 24;
constexpr size_t kCrcFlipPairs = 8;
constexpr size_t kCrcPacketPairs = 256;

}  // namespace

std::vector<SlipsAndFlips> SlipPairsByCrc(const SegmentRead& read, const DiskAround& disk,
                                          size_t length, size_t keep, int64_t* work_left) {
  std::vector<SlipsAndFlips> result;
  const bool last = disk.after.empty();
  const size_t end = PacketsEnd(read, last);
  const size_t total = read.Bits();
  const auto size = static_cast<size_t>(read.size);
  if (end == 0 || length == 0 || !read.gaps.empty() || !read.complete ||
      read.values.size() + 2 < total)
    return result;
  const std::vector<uint8_t>& v = read.values;
  std::vector<std::span<const uint8_t>> before;
  for (const auto& f : disk.before) before.emplace_back(f);
  const size_t offset = before.empty() ? 0 : ExpandDisk(before).image.size();
  const PairsFound found = PacketPairsOf(v, end, length, kCrcPacketPairs);
  const std::vector<size_t> unsure = LeastSure(read, kCrcFlipBits);
  const size_t few = unsure.size();
  std::vector<std::vector<size_t>> items;
  for (size_t k = 0; k < few; ++k) {
    const size_t u = unsure[k];
    items.push_back({u});
    if (u > 0 && v[u - 1] != v[u]) items.push_back({u - 1, u});
    if (u + 1 < v.size() && v[u + 1] != v[u]) items.push_back({u, u + 1});
  }
  std::sort(items.begin(), items.end());
  items.erase(std::unique(items.begin(), items.end()), items.end());

  std::vector<std::pair<int, SlipsAndFlips>> ranked;
  std::vector<uint8_t> field(total / 8);  // the data field, one byte more and the check byte
  std::vector<uint8_t> out;
  for (const PacketPair& pp : found.pairs) {
    if (work_left && *work_left <= 0) break;
    const int s1 = pp.shift[0];
    const int s2 = pp.shift[1];
    // The field with both packets' data bytes 0: packet A's after its
    // control byte qa up to the next control, packet B's after qb up to p;
    // the rest as the shifts give it.
    const size_t qa = pp.first[0] / 8 - 1;
    const size_t next_a = pp.stop[0] / 8;
    const auto qb = static_cast<size_t>(static_cast<std::ptrdiff_t>(pp.first[1]) - s1) / 8 - 1;
    const auto p = static_cast<size_t>(static_cast<std::ptrdiff_t>(pp.stop[1]) - s1) / 8;
    const auto shifted = [&v](int shift) {
      return [&v, shift](std::ptrdiff_t i) -> uint8_t {
        const std::ptrdiff_t at = i + shift;
        return at < 0 || static_cast<size_t>(at) >= v.size() ? 0 : v[static_cast<size_t>(at)];
      };
    };
    for (size_t k = 0; k < field.size(); ++k) {
      if (k <= qa)
        field[k] = FieldByte(shifted(0), k);
      else if (k < next_a)
        field[k] = 0;
      else if (k <= qb)
        field[k] = FieldByte(shifted(s1), k);
      else if (k < p)
        field[k] = 0;
      else
        field[k] = FieldByte(shifted(s1 + s2), k);
    }
    std::vector<std::span<const uint8_t>> fields = before;
    fields.emplace_back(field.data(), size);
    for (const auto& f : disk.after) fields.emplace_back(f);
    const DiskExpansion e = ExpandDisk(fields);
    if (work_left) *work_left -= static_cast<int64_t>(e.image.size() + 8 * field.size());
    if (e.completed_by != fields.size() || e.image.size() != kImageSize) continue;
    // What the image's register must be turned by: to the CRC sent.
    const uint32_t wrong =
        CrcRegister(0, e.image) ^ ReverseBytes(CrcAfterPackets(fields.back(), e.end));
    uint8_t check = 0;
    for (const uint8_t b : field) check ^= b;
    std::vector<size_t> controls;
    std::vector<size_t> counts;
    WalkPackets([&](size_t k) { return field[k]; }, 0, 0, end, &controls, &counts);
    const auto packet_of = [&](size_t k) {
      return static_cast<size_t>(std::upper_bound(controls.begin(), controls.end(), k) -
                                 controls.begin()) -
             1;
    };
    const size_t ia = packet_of(qa);
    const size_t ib = packet_of(qb);
    if (controls[ia] != qa || controls[ib] != qb) continue;
    // Each flip's share, where it falls outside the two packets and their
    // control bytes; the check byte's bit by the share of nothing else.
    const auto flip_share = [&](size_t r, Share& s) {
      const size_t lo_a = pp.first[0] > 8 ? pp.first[0] - 8 : 0;
      if ((r + 1 >= lo_a && r < pp.stop[0] + 2) || (r + 10 >= pp.first[1] && r < pp.stop[1] + 2))
        return false;
      const std::ptrdiff_t shift = r < pp.first[0] ? 0 : r < pp.first[1] ? s1 : s1 + s2;
      const auto i = static_cast<size_t>(static_cast<std::ptrdiff_t>(r) - shift);
      const size_t k = i / 8;
      const auto mask = static_cast<uint8_t>(0x80 >> (i % 8));
      if (k >= size) {  // the byte after the field's or the check byte
        s.check ^= mask;
        return true;
      }
      if (k >= end) return false;
      const size_t q = packet_of(k);
      if (controls[q] == k) return false;
      const uint8_t control = field[controls[q]];
      const bool run = (control & 0x80) != 0;
      const size_t span = run ? (control & 0x7F) : 1;
      const size_t at = offset + counts[q] + (run ? 0 : k - controls[q] - 1);
      s.check ^= mask;
      if (span == 0) return true;
      out.assign(span, mask);
      s.reg ^= CrcJoin(CrcRegister(0, out), 0, CrcShift(kImageSize - at - span));
      return true;
    };
    struct Option {
      Share share;
      std::vector<size_t> bits;
      int cost = 0;
    };
    std::vector<Option> options{Option{}};
    std::vector<Option> singles;
    for (const auto& item : items) {
      Option o;
      bool ok = true;
      for (const size_t r : item) {
        ok = ok && flip_share(r, o.share);
        o.cost += read.confidence[r];
      }
      if (!ok) continue;
      o.bits = item;
      singles.push_back(o);
    }
    options.insert(options.end(), singles.begin(), singles.end());
    for (size_t x = 0; x < singles.size(); ++x)
      for (size_t y = x + 1; y < singles.size(); ++y) {
        // Two neighbours together are a swap, where they differ, above.
        if (singles[x].bits.size() != 1 || singles[y].bits.size() != 1 ||
            singles[x].bits[0] + 1 == singles[y].bits[0])
          continue;
        const uint8_t pairs_limit = read.confidence[unsure[std::min(kCrcFlipPairs, few) - 1]];
        if (singles[x].cost > pairs_limit || singles[y].cost > pairs_limit) continue;
        options.push_back({{singles[x].share.reg ^ singles[y].share.reg,
                            static_cast<uint8_t>(singles[x].share.check ^ singles[y].share.check)},
                           {singles[x].bits[0], singles[y].bits[0]},
                           singles[x].cost + singles[y].cost});
      }
    const size_t at_a = offset + counts[ia];
    const size_t at_b = offset + counts[ib];
    // Packet B's candidates by their share of the register.
    std::vector<std::pair<uint32_t, std::pair<Share, std::pair<Slip, int>>>> seconds;
    for (const auto& [slip, unsure_b] : SlipsWithin(read, pp.first[1], pp.stop[1], s2 < 0)) {
      const Slip second = slip;
      const auto bit = [&](std::ptrdiff_t i) { return FieldBit(v, second, i + s1); };
      const Share sh = PacketShare(
          field[qb], qb, at_b, [&](size_t k) { return FieldByte(bit, k); }, out);
      seconds.push_back({sh.reg, {sh, {slip, unsure_b}}});
    }
    std::sort(seconds.begin(), seconds.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [slip, unsure_a] : SlipsWithin(read, pp.first[0], pp.stop[0], s1 < 0)) {
      const Slip first = slip;
      const auto bit = [&](std::ptrdiff_t i) { return FieldBit(v, first, i); };
      const Share sa = PacketShare(
          field[qa], qa, at_a, [&](size_t k) { return FieldByte(bit, k); }, out);
      if (work_left) *work_left -= static_cast<int64_t>(options.size());
      for (const Option& o : options) {
        const uint32_t want = wrong ^ sa.reg ^ o.share.reg;
        auto it = std::lower_bound(seconds.begin(), seconds.end(), want,
                                   [](const auto& a, uint32_t w) { return a.first < w; });
        for (; it != seconds.end() && it->first == want; ++it) {
          const auto& [sb, partner] = it->second;
          if ((check ^ sa.check ^ sb.check ^ o.share.check) != 0) continue;
          if (partner.first.bit <= slip.bit + 1) continue;
          ranked.push_back({unsure_a + partner.second + o.cost, {{slip, partner.first}, o.bits}});
        }
      }
    }
  }
  const size_t kept = std::min(keep, ranked.size());
  std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept),
                    ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t k = 0; k < kept; ++k) result.push_back(std::move(ranked[k].second));
  return result;
}

std::vector<size_t> GapCounts(const SegmentRead& read) {
  if (read.gaps.empty()) return {0};
  std::vector<size_t> counts;
  if (read.gaps.size() > 1) return counts;
  const DataGap& gap = read.gaps.front();
  if (gap.bit + gap.filled > read.values.size()) return counts;
  counts.push_back(gap.filled);
  for (size_t n = gap.fewest; n <= gap.most && n <= gap.filled + kGapCounts; ++n)
    if (n != gap.filled) counts.push_back(n);
  return counts;
}

SegmentRead GapCounted(const SegmentRead& read, size_t count) {
  SegmentRead c = WithRoom(read, count);
  if (read.gaps.size() != 1) return c;
  const DataGap& gap = read.gaps.front();
  c.gaps.clear();
  const auto at = c.values.begin() + static_cast<std::ptrdiff_t>(gap.bit);
  c.values.erase(at, at + static_cast<std::ptrdiff_t>(gap.filled));
  c.values.insert(c.values.begin() + static_cast<std::ptrdiff_t>(gap.bit), count, 0);
  const auto sure = c.confidence.begin() + static_cast<std::ptrdiff_t>(gap.bit);
  c.confidence.erase(sure, sure + static_cast<std::ptrdiff_t>(gap.filled));
  c.confidence.insert(c.confidence.begin() + static_cast<std::ptrdiff_t>(gap.bit), count, 0);
  return c;
}

SegmentRead Slipped(const SegmentRead& read, const SlipPair& pair) {
  return Slipped(Slipped(read, pair[1]), pair[0]);
}

SegmentRead Slipped(const SegmentRead& read, const Slip& slip) {
  SegmentRead s = WithRoom(read, slip.put ? 1 : 0);
  UndoSlip(s, slip);
  return s;
}

void UndoSlip(SegmentRead& s, const Slip& slip) {
  const auto at = static_cast<std::ptrdiff_t>(slip.bit);
  if (slip.put) {
    s.values.insert(s.values.begin() + at, slip.value);
    s.confidence.insert(s.confidence.begin() + at, 0);
  } else {
    s.values.erase(s.values.begin() + at);
    s.confidence.erase(s.confidence.begin() + at);
  }
  if (slip.cycle) {
    // The bit of the cycle left at slip.bit + 1 (a 1 read for 00) or at
    // slip.bit (00 read for a 1) takes the other value.
    const size_t other = slip.put ? slip.bit + 1 : slip.bit;
    s.values[other] ^= 1;
    s.confidence[other] = 0;
  }
}

}  // namespace decoder::recovery
