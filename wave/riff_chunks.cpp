// Walking a RIFF file's chunks: each is an 8-byte head, its tag and its
// size, then the body, padded to an even length.
#include <algorithm>
#include <array>
#include <cstddef>

#include "wave/wave.h"

namespace wave {

std::optional<ChunkHead> ReadChunkHead(const ReadAt& read, uint64_t at) {
  std::array<uint8_t, 8> head{};
  if (read(at, head.data(), head.size()) != head.size()) return std::nullopt;
  const auto le32 = [&head](size_t i) {
    return static_cast<uint32_t>(head[i]) | (static_cast<uint32_t>(head[i + 1]) << 8) |
           (static_cast<uint32_t>(head[i + 2]) << 16) | (static_cast<uint32_t>(head[i + 3]) << 24);
  };
  return ChunkHead{le32(0), le32(4), at + 8};
}

ReadAt ReadFromBytes(std::span<const uint8_t> bytes) {
  return [bytes](uint64_t position, uint8_t* data, size_t size) -> size_t {
    if (position >= bytes.size()) return 0;
    const size_t n = std::min<uint64_t>(size, bytes.size() - position);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position), n, data);
    return n;
  };
}

}  // namespace wave
