// Readings with one bit put in or taken out where the check byte then holds.
#include "decoder/recovery/slips.h"

#include <algorithm>
#include <array>

#include "decoder/recovery/packets.h"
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

std::vector<Slip> SlipsByPackets(const SegmentRead& read, bool last, size_t length, size_t places) {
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
  const std::vector<Slip> hold = SlipsThatHold(read);
  for (size_t c = 1; c < controls.size(); ++c) {
    for (const int shift : {-1, 1}) {
      const auto walk = WalkPackets(shifted(shift), controls[c], counts[c], end);
      if (!Fills(walk, end, last) || (length != 0 && walk.second != length)) continue;
      const size_t first = 8 * (controls[c - 1] + 1);
      const size_t stop = 8 * controls[c];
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
  return slips;
}

SegmentRead Slipped(const SegmentRead& read, const Slip& slip) {
  SegmentRead s = read;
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
  return s;
}

}  // namespace decoder::recovery
