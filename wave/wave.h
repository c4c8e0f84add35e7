// The canonical 44-byte header of a PCM WAV file: a RIFF header, a 16-byte
// format chunk, then the data chunk. The reading half checks such a header,
// and finds the samples of any WAV file by walking its chunks; the writing
// half makes a file of sample runs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_file.h"

namespace wave {

// A chunk tag as a 32-bit number: characters 1 to 4 of text, the first in the
// lowest byte, a missing character counted as a space. Stored little-endian,
// its bytes read in file order as the text itself.
constexpr uint32_t ChunkId(std::string_view text) {
  uint32_t id = 0;
  for (int i = 3; i >= 0; --i) {
    const char c = static_cast<size_t>(i) < text.size() ? text[i] : ' ';
    id = (id << 8) | static_cast<uint8_t>(c);
  }
  return id;
}

constexpr size_t kHeaderSize = 44;

struct WaveHeader {
  uint32_t riff_tag = 0;
  uint32_t riff_size = 0;
  uint32_t form_type = 0;
  uint32_t format_chunk_tag = 0;
  uint32_t format_chunk_size = 0;
  uint16_t format_tag = 0;
  uint16_t channels = 0;
  uint32_t sample_rate = 0;
  uint32_t byte_rate = 0;
  uint16_t block_align = 0;
  uint16_t bits_per_sample = 0;
  uint32_t data_chunk_tag = 0;
  uint32_t data_size = 0;
  // Where the data chunk's 8-byte header lies in the file.
  uint32_t DataHeaderPosition = 0;
};

void ResetWaveHeader(WaveHeader& header);

// What the reader returns of a header that passed its checks.
struct WaveInfo {
  uint16_t format = 0;  // format tag, 1 = PCM
  uint16_t bits = 0;
  uint32_t rate = 0;
  uint16_t channels = 0;
};

// Checks the first bytes of a file as a header: the RIFF and WAVE tags, the
// "fmt " tag, 1 to 4 channels, and 8 bytes of data chunk header, whose content
// is not examined. Fills header with what was read.
std::optional<WaveInfo> ParseWaveInfo(WaveHeader& header, std::span<const uint8_t> bytes);

// Reads the header of the named file; nothing when the file cannot be opened
// for reading or its header does not pass.
std::optional<WaveInfo> ReadWaveInfo(WaveHeader& header, std::string_view name);

// Where the samples of a WAV file lie and how they are coded.
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;  // IEEE floating point
struct WaveLayout {
  uint16_t format = 0;      // the format tag; of an extensible format, its sub-format's
  bool extensible = false;  // WAVE_FORMAT_EXTENSIBLE
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t block_align = 0;
  uint16_t bits = 0;         // bits per sample as stored
  uint64_t data_offset = 0;  // the first sample's byte
  uint32_t data_size = 0;    // as the data chunk says; it may run past the file's end
};

// Reads up to size bytes from position on; fewer only at the end.
using ReadAt = std::function<size_t(uint64_t position, uint8_t* data, size_t size)>;
// Reads from bytes held in memory, which must outlive it.
ReadAt ReadFromBytes(std::span<const uint8_t> bytes);

// The head of a RIFF chunk: its tag, the size its head gives, and where its
// body starts.
struct ChunkHead {
  uint32_t tag = 0;
  uint32_t size = 0;
  uint64_t body = 0;
  // Where the next chunk's head starts: chunks are padded to an even length.
  uint64_t End() const { return body + size + (size & 1); }
};
// The chunk head at a byte offset; nothing when the file ends before its 8
// bytes.
std::optional<ChunkHead> ReadChunkHead(const ReadAt& read, uint64_t at);

// Walks the chunks after the RIFF and WAVE tags, in any order, for the
// format and the data. A format chunk at the start with no data chunk after
// it is read as the canonical header does: the samples after byte 44.
// Nothing when the file is no RIFF WAVE, either chunk is missing, or it has
// not 1 to 4 channels.
std::optional<WaveLayout> ReadWaveLayout(const ReadAt& read);
std::optional<WaveLayout> ReadWaveLayout(std::span<const uint8_t> bytes);
// Of the named file; nothing also when it cannot be opened for reading.
std::optional<WaveLayout> ReadWaveLayout(std::string_view name);

// The name of a format tag, as a message names it: "IMA ADPCM", or
// "format 1234" for one not known here.
std::string FormatName(uint16_t tag);

// Writing.

// Takes one console line (no log), without its line end.
using ConsoleLine = std::function<void(std::string_view)>;

// Samples are gathered here and written in blocks of this size, so that a run
// costs no system call.
constexpr size_t kRunBufferSize = 64 * 1024;

// A WAV file being written: its header, the file, and the samples not yet
// written to it.
struct WaveWriter {
  WaveHeader header;
  platform::DosFile file;
  std::vector<uint8_t> buffer;
};

// Creates the named file, replacing an existing one, and writes the header of
// an empty PCM file of the given format. False when the file cannot be created
// or a header write comes out short. When creating is refused because the
// file is write-protected or held by another program, console gets the line
// "File <name> used by another application."; other failures are silent.
bool CreateWave(WaveWriter& w, std::string_view name, uint32_t rate, uint16_t bits,
                uint16_t channels, const ConsoleLine& console);
// The same header written into w.file, already open and empty; false when a
// write comes out short.
bool StartWave(WaveWriter& w, uint32_t rate, uint16_t bits, uint16_t channels);

struct SampleRun {
  uint16_t written = 0;  // bytes of this run taken
  bool ok = false;       // written == count
};

// Appends count samples of value (1 to 255 as callers use it). The samples
// are buffered; a full disk shows when the buffer is written, which happens
// when a run no longer fits: that run is then reported short (written 0, ok
// false), though the bytes lost are those of the runs before it. The runs
// still in the buffer at the end are reported by FlushSampleRuns.
SampleRun WriteSampleRun(WaveWriter& w, uint16_t count, uint8_t value);

// Writes the buffered samples; false when they did not all fit on the disk.
// The header sizes grow by the bytes actually written.
bool FlushSampleRuns(WaveWriter& w);

// The 44 bytes of a PCM file's header for data_bytes of samples: what a
// file written in pieces puts at its start, again and again as it grows.
std::array<uint8_t, kHeaderSize> PcmHeaderBytes(uint32_t rate, uint16_t bits, uint16_t channels,
                                                uint32_t data_bytes);

// Writes what is buffered (unchecked), then the final RIFF and data sizes
// into the header, and closes the file: RIFF size 36 + N, data size N, N the
// sample bytes written.
void FinishWave(WaveWriter& w);

}  // namespace wave
