// The wave device's files: WAV files checked and loaded to play, a finished
// recording renamed (or, across file systems, copied) over its name, and
// the repair of recordings that were interrupted.
#include "wavedevice/detail/wave_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/dos_file.h"
#include "wave/wave.h"
#include "wavedevice/wave_device.h"

namespace wavedevice {

namespace detail {

namespace {

// Files beyond this are not loaded to play: several hours of CD sound.
constexpr int64_t kLargestFile = int64_t{2} << 30;
// A header, with any chunks before the data, is looked for in this much.
constexpr size_t kHeaderSearch = 1 << 20;

bool ReadFile(const std::string& name, size_t most, std::vector<uint8_t>& bytes, int64_t& size,
              std::string& error) {
  platform::DosFile file;
  const int code = file.OpenRead(name);
  if (code != platform::dos::kOk) {
    error = "Cannot open " + name + ": " + platform::DosErrorText(code) + ".";
    return false;
  }
  try {
    size = file.Size();
    if (size > kLargestFile) {
      error = "The file " + name + " is too large to be played.";
      return false;
    }
    bytes.resize(std::min(static_cast<size_t>(size), most));
    bytes.resize(file.Read(bytes.data(), bytes.size()));
  } catch (const platform::RuntimeError& e) {
    error = "Cannot read " + name + ": " + platform::DosErrorText(e.code) + ".";
    return false;
  }
  return true;
}

}  // namespace

bool ReadWaveFile(const std::string& name, bool load, Sound& sound, std::string& error) {
  std::vector<uint8_t> bytes;
  int64_t file_size = 0;
  if (!ReadFile(name, load ? SIZE_MAX : kHeaderSearch, bytes, file_size, error)) return false;
  // The chunks are walked as the decoder walks them, in any order.
  const std::optional<wave::WaveLayout> info = wave::ReadWaveLayout(bytes);
  const bool playable = info && info->format == wave::kPcm &&
                        (info->bits == 8 || info->bits == 16) && info->rate >= 1000 &&
                        info->rate <= 384000 && info->data_offset <= bytes.size();
  if (!playable) {
    error = "The file " + name + " is not a PCM WAV file of 8 or 16 bits that can be played.";
    return false;
  }
  sound.rate_hz = info->rate;
  sound.bits = info->bits;
  sound.channels = info->channels;
  sound.bytes.clear();
  if (!load) return true;
  const auto at = static_cast<size_t>(info->data_offset);
  // A data size of 0: a recorder that never wrote it; the samples run to the end.
  size_t size = bytes.size() - at;
  if (info->data_size != 0) size = std::min<size_t>(info->data_size, size);
  size -= size % sound.FrameBytes();
  sound.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                     bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return true;
}

bool PutRecording(const std::string& from, const std::string& to, std::string& error) {
  const std::filesystem::path target(to);
  const auto fail = [&](const std::string& reason) {
    error = "The recording could not be saved as " + to + ": " + reason + ".";
    return false;
  };
  std::error_code ec;
  if (std::filesystem::is_directory(target, ec)) return fail("that is a folder");
  if (std::rename(from.c_str(), to.c_str()) == 0) return true;
  if (errno != EXDEV) return fail(std::strerror(errno));
  // Another file system: a copy beside the name first, renamed once whole.
  const std::filesystem::path dir = target.parent_path().empty() ? "." : target.parent_path();
  std::string copy = (dir / ".pavolet-copy-XXXXXX").string();
  const int fd = mkostemp(copy.data(), O_CLOEXEC);
  if (fd < 0) return fail(std::strerror(errno));
  close(fd);
  std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing, ec);
  if (!ec) std::filesystem::rename(copy, target, ec);
  if (ec) {
    std::error_code ignored;
    std::filesystem::remove(copy, ignored);
    return fail(ec == std::errc::no_space_on_device ? "the disk is full" : ec.message());
  }
  std::filesystem::remove(from, ec);
  return true;
}

}  // namespace detail

std::optional<uint64_t> BytesFree(const std::string& directory) {
  struct statvfs st {};
  if (statvfs(directory.c_str(), &st) != 0) return std::nullopt;
  return uint64_t{st.f_bavail} * st.f_frsize;
}

bool RecordingInProgress(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return held;
}

bool RepairRecording(const std::string& path, std::string& error) {
  const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || fstat(fd, &st) != 0) {
    error = "Cannot open " + path + ": " + std::strerror(errno) + ".";
    if (fd >= 0) close(fd);
    return false;
  }
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  // Only whole samples, and no more than a header can count.
  uint64_t data = size > wave::kHeaderSize ? (size - wave::kHeaderSize) & ~uint64_t{1} : 0;
  data = std::min<uint64_t>(data, 0xFFFFFFFFull - 37);
  const auto header = wave::PcmHeaderBytes(kRecordingRateHz, kRecordingBits, kRecordingChannels,
                                           static_cast<uint32_t>(data));
  const bool ok =
      pwrite(fd, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size()) &&
      ftruncate(fd, static_cast<off_t>(wave::kHeaderSize + data)) == 0 && fsync(fd) == 0;
  if (!ok) error = "Cannot repair " + path + ": " + std::strerror(errno) + ".";
  close(fd);
  return ok;
}

double RecordingSeconds(uint64_t file_bytes) {
  if (file_bytes <= wave::kHeaderSize) return 0;
  return static_cast<double>(file_bytes - wave::kHeaderSize) / kRecordingBytesPerSecond;
}

}  // namespace wavedevice
