// Sync marks and header names with a few wrong bits.
#include "decoder/recovery/marks.h"

#include <bit>
#include <string_view>

#include "decoder/tape/tape.h"

namespace decoder::recovery {

namespace {

constexpr int kMarkWrongBits = 4;  // any other place of the mark is 15 bits off or more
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

bool LeaderMarkWatch::Take(uint8_t bit) {
  before_ = (before_ << 1) | static_cast<uint64_t>(window_.high >> 15);
  window_.Push(bit);
  ++bits_;
  return bits_ >= 80 + 64 && std::popcount(before_) <= kLeaderWrongBits &&
         MarkWrongBits(window_, mark_) >= 0;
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
