// The wave device's WAV files: a file's sound loaded to play, a recording
// saved under a temporary name and renamed over the old file once complete.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/detail/wave_sound.h"
#include "platform/dos_file.h"
#include "wave/wave.h"

namespace platform::detail {

namespace {

// Files beyond this are not loaded to play: several hours of CD sound.
constexpr int64_t kLargestFile = int64_t{2} << 30;

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
         (static_cast<uint32_t>(b[at + 2]) << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

bool ReadWholeFile(const std::string& name, std::vector<uint8_t>& bytes, std::string& error) {
  DosFile file;
  const int code = file.OpenRead(name);
  if (code != dos::kOk) {
    error = "Cannot open " + name + ": " + DosErrorText(code) + ".";
    return false;
  }
  try {
    const int64_t size = file.Size();
    if (size > kLargestFile) {
      error = "The file " + name + " is too large to be played.";
      return false;
    }
    bytes.resize(static_cast<size_t>(size));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
  } catch (const RuntimeError& e) {
    error = "Cannot read " + name + ": " + DosErrorText(e.code) + ".";
    return false;
  }
  return true;
}

// Where the data chunk's bytes lie: the chunks after the format chunk are
// walked, so that a list chunk before the data does not end up as sound.
bool FindData(const std::vector<uint8_t>& bytes, uint32_t format_size, size_t& at, size_t& size) {
  size_t chunk = 20 + static_cast<size_t>(format_size) + (format_size & 1);
  while (chunk + 8 <= bytes.size()) {
    const uint32_t tag = Le32(bytes, chunk);
    const uint32_t length = Le32(bytes, chunk + 4);
    if (tag == wave::ChunkId("data")) {
      at = chunk + 8;
      size = std::min<size_t>(length, bytes.size() - at);
      return true;
    }
    chunk += 8 + static_cast<size_t>(length) + (length & 1);
  }
  return false;
}

// A new, empty file of our own beside name, for the recording to be written
// into: made exclusively under a short name, so that it never meets another
// file and never grows too long a name. Empty, with the reason, when it
// cannot be made.
std::string MakeTemporaryFile(const std::filesystem::path& name, std::string& reason) {
  const std::filesystem::path dir = name.parent_path().empty() ? "." : name.parent_path();
  std::string pattern = (dir / ".pavolet-XXXXXX").string();
  const int fd = mkstemp(pattern.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return {};
  }
  // The recording gets the permissions of any new file, not mkstemp's own.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return pattern;
}

bool WriteSound(wave::WaveWriter& w, const Sound& sound) {
  for (size_t at = 0; at < sound.bytes.size(); at += wave::kRunBufferSize) {
    const size_t n = std::min(wave::kRunBufferSize, sound.bytes.size() - at);
    w.buffer.assign(sound.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    sound.bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
    if (!wave::FlushSampleRuns(w)) return false;
  }
  return true;
}

}  // namespace

bool LoadWaveFile(const std::string& name, Sound& sound, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(name, bytes, error)) return false;
  wave::WaveHeader header;
  const auto info = wave::ParseWaveInfo(header, bytes);
  size_t at = 0;
  size_t size = 0;
  if (!info || info->format != 1 || (info->bits != 8 && info->bits != 16) || info->rate < 1000 ||
      info->rate > 384000 || !FindData(bytes, header.format_chunk_size, at, size)) {
    error = "The file " + name + " is not a PCM WAV file of 8 or 16 bits that can be played.";
    return false;
  }
  sound.rate_hz = info->rate;
  sound.bits = info->bits;
  sound.channels = info->channels;
  size -= size % sound.FrameBytes();
  sound.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return true;
}

bool SaveWaveFile(const std::string& name, const Sound& sound, std::string& error) {
  const std::filesystem::path target(name);
  const auto fail = [&](const std::string& reason) {
    error = "The recording could not be saved as " + name + ": " + reason + ".";
    return false;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(target, ec)) return fail("that is a folder");
  std::string reason;
  const std::string temporary = MakeTemporaryFile(target, reason);
  if (temporary.empty()) return fail(reason);
  std::string busy;
  wave::WaveWriter w;
  bool ok = false;
  try {
    ok = wave::CreateWave(w, temporary, sound.rate_hz, sound.bits, sound.channels,
                          [&](std::string_view line) { busy = line; }) &&
         WriteSound(w, sound);
    wave::FinishWave(w);
  } catch (const RuntimeError&) {
    ok = false;
  }
  w.file.Close();
  if (ok) ok = std::filesystem::file_size(temporary, ec) == wave::kHeaderSize + sound.bytes.size();
  if (!ok) reason = busy.empty() ? "the disk is full or cannot be written" : busy;
  if (ok) {
    std::filesystem::rename(temporary, target, ec);
    ok = !ec;
    if (!ok) reason = ec.message();
  }
  if (!ok) {
    std::filesystem::remove(temporary, ec);
    return fail(reason);
  }
  return true;
}

}  // namespace platform::detail
