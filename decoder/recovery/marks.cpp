// Sync marks and header names with a few wrong bits.
#include "decoder/recovery/marks.h"

#include <bit>
#include <string_view>

#include "decoder/tape/tape.h"

namespace decoder::recovery {

namespace {

constexpr int kMarkWrongBits = 4;  // any other place of the mark is 15 bits off or more
// Besides the slip: a long cycle read as two short ones is a doubled bit and
// a wrong one beside it.
constexpr int kSlippedWrongBits = 2;
constexpr int kNameWrongBits = 6;
constexpr int kLeaderWrongBits = 4;  // of the 64 bits of leader before a mark
constexpr std::string_view kName = "RUZ_VOLUME_";
constexpr size_t kNameAt = 6;  // the name field's first byte in the header
constexpr size_t kDigitAt = kNameAt + 11;
constexpr size_t kNameEnd = kNameAt + 16;

}  // namespace

int MarkWrongBits(const Bits80& window, const Bits80& mark) {
  if ((window.low & 0xFF) != (mark.low & 0xFF)) return -1;
  const int wrong = window.Distance(mark);
  return wrong <= kMarkWrongBits ? wrong : -1;
}

SlippedMark::SlippedMark(const Bits80& mark) : mark_(mark) {
  constexpr int kBits = 80;
  constexpr int kTypeBits = 8;
  auto bit = [&](int i) {  // bit i of the mark, 0 the oldest
    const int age = kBits - 1 - i;
    return static_cast<uint8_t>(age >= 64 ? (mark.high >> (age - 64)) & 1 : (mark.low >> age) & 1);
  };
  for (int k = 0; k < kBits - kTypeBits; ++k) {
    Bits80 lost;  // a 0 of the leader first, then the mark without bit k
    lost.Push(0);
    for (int i = 0; i < kBits; ++i) {
      if (i != k) lost.Push(bit(i));
    }
    shapes_.push_back(lost);
    for (const uint8_t extra : {0, 1}) {  // the mark's first bit pushed out by one more before k
      if (k == 0) break;
      Bits80 doubled;
      for (int i = 1; i < kBits; ++i) {
        if (i == k) doubled.Push(extra);
        doubled.Push(bit(i));
      }
      shapes_.push_back(doubled);
    }
  }
}

bool SlippedMark::Matches(const Bits80& window, uint64_t before) const {
  if ((window.low & 0xFF) != (mark_.low & 0xFF) || std::popcount(before) > kLeaderWrongBits) {
    return false;
  }
  for (const Bits80& shape : shapes_) {
    if (shape.Distance(window) <= kSlippedWrongBits) return true;
  }
  return false;
}

bool LeaderMarkWatch::Ended() const {
  return std::popcount(before_) <= kLeaderWrongBits && MarkWrongBits(window_, mark_) >= 0;
}

NameMatch MatchVolumeName(const std::array<uint8_t, 32>& header) {
  NameMatch m;
  for (size_t i = kNameAt; i < kNameEnd; ++i) {
    if (i == kDigitAt) continue;
    const uint8_t expected = i < kDigitAt ? static_cast<uint8_t>(kName[i - kNameAt]) : ' ';
    m.wrong_bits += std::popcount(static_cast<uint8_t>(header[i] ^ expected));
  }
  const uint8_t digit = header[kDigitAt];
  int near = 0;
  for (int s = 1; s <= 3; ++s) {
    const int off = std::popcount(static_cast<uint8_t>(digit ^ ('0' + s)));
    if (off == 0) {
      m.segment = s;
      near = 1;
      break;
    }
    if (off == 1) {
      m.segment = near == 0 ? s : 0;
      ++near;
    }
  }
  if (near != 1 || m.segment == 0) return m;
  m.wrong_bits += digit == '0' + m.segment ? 0 : 1;
  m.valid = m.wrong_bits <= kNameWrongBits;
  return m;
}

void PutVolumeName(std::array<uint8_t, 32>& header, int segment) {
  for (size_t i = kNameAt; i < kNameEnd; ++i) {
    header[i] = i < kDigitAt ? static_cast<uint8_t>(kName[i - kNameAt]) : ' ';
  }
  header[kDigitAt] = static_cast<uint8_t>('0' + segment);
}

bool HeaderValid(const std::array<uint8_t, 32>& header) {
  const int32_t start = header[1] + 256 * header[2];
  const int32_t end = header[3] + 256 * header[4];
  return MatchVolumeName(header).valid && end >= start && end - start <= kMaxSegmentSize;
}

}  // namespace decoder::recovery
