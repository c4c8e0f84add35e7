// Finding the samples of a WAV file as recorders write it: the chunks are
// walked in any order, past those that hold no sound (JUNK, bext, LIST).
#include <array>

#include "platform/dos_file.h"
#include "wave/wave.h"

namespace wave {

namespace {

uint16_t Le16(const uint8_t* b) {
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t Le32(const uint8_t* b) {
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// A file of more chunks than this is no recording.
constexpr int kMostChunks = 1000;
constexpr uint16_t kExtensible = 0xFFFE;

bool ReadFully(const ReadAt& read, uint64_t position, uint8_t* data, size_t size) {
  return read(position, data, size) == size;
}

// The format chunk's fields; of an extensible one, the sub-format's tag. The
// canonical header's reading takes the first 16 bytes of a format chunk at
// the start whatever its size says.
bool TakeFormat(WaveLayout& w, const ReadAt& read, uint64_t at, uint32_t size, bool first) {
  if (size < 16 && !first) return false;
  std::array<uint8_t, 26> f{};
  const size_t got = read(at, f.data(), size >= f.size() ? f.size() : 16);
  if (got < 16) return false;
  w.format = Le16(&f[0]);
  w.channels = Le16(&f[2]);
  w.rate = Le32(&f[4]);
  w.block_align = Le16(&f[12]);
  w.bits = Le16(&f[14]);
  if (w.format == kExtensible && got == f.size()) {
    w.extensible = true;
    w.format = Le16(&f[24]);  // the first two bytes of the sub-format's GUID
  }
  return true;
}

}  // namespace

std::optional<WaveLayout> ReadWaveLayout(const ReadAt& read) {
  std::array<uint8_t, 12> riff{};
  if (!ReadFully(read, 0, riff.data(), riff.size()) || Le32(&riff[0]) != ChunkId("RIFF") ||
      Le32(&riff[8]) != ChunkId("WAVE")) {
    return std::nullopt;
  }
  WaveLayout w;
  bool have_format = false;
  bool have_data = false;
  bool format_first = false;
  uint64_t at = 12;
  for (int chunk = 0; chunk < kMostChunks && !(have_format && have_data); ++chunk) {
    const std::optional<ChunkHead> head = ReadChunkHead(read, at);
    if (!head) break;
    if (head->tag == ChunkId("fmt") && !have_format) {
      format_first = at == 12;
      if (!TakeFormat(w, read, head->body, head->size, format_first)) break;
      have_format = true;
    } else if (head->tag == ChunkId("data") && !have_data) {
      w.data_offset = head->body;
      w.data_size = head->size;
      have_data = true;
    }
    at = head->End();
  }
  // The canonical header's reading: a format chunk at the start, its data
  // taken to follow the first 16 bytes of format whatever the chunk's size.
  if (have_format && !have_data && format_first) {
    std::array<uint8_t, kHeaderSize> canonical{};
    if (ReadFully(read, 0, canonical.data(), canonical.size())) {
      w.data_offset = kHeaderSize;
      w.data_size = Le32(&canonical[40]);
      have_data = true;
    }
  }
  if (!have_format || !have_data || w.channels < 1 || w.channels > 4) return std::nullopt;
  return w;
}

std::optional<WaveLayout> ReadWaveLayout(std::span<const uint8_t> bytes) {
  return ReadWaveLayout(ReadFromBytes(bytes));
}

std::optional<WaveLayout> ReadWaveLayout(std::string_view name) {
  platform::DosFile file;
  if (file.OpenRead(name) != platform::dos::kOk) return std::nullopt;
  try {
    return ReadWaveLayout([&file](uint64_t position, uint8_t* data, size_t size) -> size_t {
      if (position >= static_cast<uint64_t>(file.Size())) return 0;
      file.Seek(static_cast<int64_t>(position));
      return file.Read(data, size);
    });
  } catch (const platform::RuntimeError&) {
    return std::nullopt;  // an unreadable file is no usable header
  }
}

std::string FormatName(uint16_t tag) {
  switch (tag) {
    case kPcm:
      return "PCM";
    case kFloat:
      return "IEEE float";
    case 2:
      return "Microsoft ADPCM";
    case 6:
      return "A-law";
    case 7:
      return "mu-law";
    case 0x11:
      return "IMA ADPCM";
    case 0x31:
      return "GSM 6.10";
    case 0x50:
      return "MPEG";
    case 0x55:
      return "MPEG Layer 3";
    case 0xFF:
      return "AAC";
    default:
      return "format " + std::to_string(tag);
  }
}

}  // namespace wave
