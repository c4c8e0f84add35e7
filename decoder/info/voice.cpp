// Finding the sound in a Creative Voice File.
#include <string_view>

#include "decoder/info/detail/info_screen.h"

namespace decoder::info {

namespace {

constexpr std::string_view kSignature = "Creative Voice File\x1a";
constexpr size_t kHeaderSize = 26;

unsigned Get16(std::span<const uint8_t> f, size_t at) {
  return f[at] | (unsigned{f[at + 1]} << 8);
}

}  // namespace

std::optional<Voice> ReadVoice(std::span<const uint8_t> file) {
  if (file.size() < kHeaderSize) return std::nullopt;
  if (std::string_view(reinterpret_cast<const char*>(file.data()), kSignature.size()) != kSignature)
    return std::nullopt;
  const unsigned version = Get16(file, 22);
  if (Get16(file, 24) != ((~version + 0x1234u) & 0xFFFFu)) return std::nullopt;
  // Blocks: a type, a 24-bit length, that many bytes; type 0 ends the file.
  size_t at = Get16(file, 20);
  while (at < file.size() && file[at] != 0) {
    if (file.size() - at < 4) return std::nullopt;
    const size_t length = file[at + 1] | (size_t{file[at + 2]} << 8) | (size_t{file[at + 3]} << 16);
    const size_t data = at + 4;
    if (file.size() - data < length) return std::nullopt;
    if (file[at] == 1) {  // sound data: time constant, packing, samples
      if (length < 3 || file[data + 1] != 0) return std::nullopt;
      Voice v;
      v.time_constant = file[data];
      v.rate_hz = 1000000u / (256u - v.time_constant);
      v.samples = file.subspan(data + 2, length - 2);
      return v;
    }
    at = data + length;
  }
  return std::nullopt;
}

}  // namespace decoder::info
