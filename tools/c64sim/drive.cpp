// The 1541 behind the serial bus: the command and error channel, buffer
// channels, block reads from a D64 image, the time each job takes, and the
// ways a drive fails (an empty drive, an unformatted disk, sectors that do not
// read, a drive switched off).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "tools/c64sim/c64sim.h"
#include "tools/d64/d64.h"

namespace c64sim {

namespace {

constexpr uint8_t kCommandChannel = 15;

// Job times, in clock cycles. Reading a sector waits half a turn of the disk
// on average (300 rpm) and steps the head from track to track; a job that
// fails runs through the drive's retries, knocking the head.
constexpr uint64_t kHalfTurn = kCyclesPerSecond / 10;
constexpr uint64_t kTrackStep = kCyclesPerSecond / 80;
constexpr uint64_t kInitialise = kCyclesPerSecond / 2;
constexpr uint64_t kFailingJob = kCyclesPerSecond;
constexpr uint64_t kEmptyDriveJob = 2 * kCyclesPerSecond;

// The numbers of a command's arguments, separated by blanks, commas or a colon.
std::vector<int> Numbers(std::string_view text) {
  std::vector<int> numbers;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      int n = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        n = n * 10 + (text[i++] - '0');
      }
      numbers.push_back(n);
    } else {
      ++i;
    }
  }
  return numbers;
}

}  // namespace

Drive1541::Drive1541(std::vector<uint8_t> image) : image_(std::move(image)) {
  if (image_.size() < d64::kImageSize) {
    throw std::invalid_argument("a D64 image holds 174848 bytes");
  }
}

void Drive1541::FailSector(int track, int sector, int times) {
  failing_[{track, sector}] = times;
}

void Drive1541::SwitchOffAfter(int commands) {
  off_after_ = commands;
  if (commands >= 0 && commands_ >= commands) present = false;
}

void Drive1541::SwitchOffAt(int track, int sector, int byte) {
  off_at_ = OffAt{{track, sector}, static_cast<size_t>(byte)};
}

void Drive1541::Open(uint8_t channel, std::string_view name, uint64_t now) {
  if (channel == kCommandChannel) {
    if (!name.empty()) Execute(std::string(name), now);
    return;
  }
  if (name.substr(0, 1) == "#") {
    buffers_[channel] = Buffer{};
    SetError(0, " OK");
    return;
  }
  SetError(30, "SYNTAX ERROR");  // files are not needed by the program
}

void Drive1541::Close(uint8_t channel) {
  // Closing the command channel closes every channel of the drive.
  if (channel == kCommandChannel) {
    buffers_.clear();
  } else {
    buffers_.erase(channel);
  }
}

void Drive1541::Send(uint8_t channel, uint8_t byte) {
  if (channel == kCommandChannel) command_ += static_cast<char>(byte);
}

void Drive1541::Unlisten(uint8_t channel, uint64_t now) {
  if (channel != kCommandChannel || command_.empty()) return;
  Execute(command_, now);
  command_.clear();
}

std::optional<uint8_t> Drive1541::Receive(uint8_t channel, bool& eoi, uint64_t& now) {
  eoi = false;
  if (channel == kCommandChannel) {
    now = std::max(now, busy_until_);  // the drive talks once its job is done
    const uint8_t c = static_cast<uint8_t>(error_[error_pos_++]);
    if (error_pos_ == error_.size()) {
      eoi = true;
      SetError(0, " OK");  // read once, the message goes
    }
    return c;
  }
  auto it = buffers_.find(channel);
  if (it == buffers_.end()) {
    eoi = true;
    return 13;
  }
  Buffer& b = it->second;
  if (off_at_ && off_at_->sector == b.sector && off_at_->byte == b.pos) {
    present = false;
    return std::nullopt;
  }
  const uint8_t c = b.bytes[b.pos];
  b.pos = (b.pos + 1) % 256;
  eoi = b.pos == 0;
  return c;
}

void Drive1541::SetError(int code, std::string_view text, int track, int sector) {
  char line[64];
  std::snprintf(line, sizeof line, "%02d,%.*s,%02d,%02d\r", code, static_cast<int>(text.size()),
                text.data(), track, sector);
  error_ = line;
  error_pos_ = 0;
}

bool Drive1541::DiskFails(int track, int sector) {
  if (disk == Disk::kNone) {
    SetError(74, "DRIVE NOT READY");
    return true;
  }
  if (disk == Disk::kUnformatted) {
    SetError(21, "READ ERROR", track, sector);
    return true;
  }
  return false;
}

void Drive1541::Execute(std::string command, uint64_t now) {
  while (!command.empty() && (command.back() == '\r' || command.back() == '\n')) command.pop_back();
  uint64_t job = 0;
  if (command == "I" || command == "I0" || command == "I:0") {
    // The BAM is read from 18/0.
    job = DiskFails(d64::kDirectoryTrack, 0) || SectorFails(d64::kDirectoryTrack, 0)
              ? (disk == Disk::kNone ? kEmptyDriveJob : kFailingJob)
              : kInitialise;
    if (job == kInitialise) SetError(0, " OK");
    head_track_ = d64::kDirectoryTrack;
  } else if (command.rfind("U1", 0) == 0 || command.rfind("UA", 0) == 0) {
    job = BlockRead(std::string_view(command).substr(2));
  } else {
    SetError(31, "SYNTAX ERROR");
  }
  busy_until_ = now + job;
  if (++commands_ == off_after_) present = false;
}

bool Drive1541::SectorFails(int track, int sector) {
  auto failing = failing_.find({track, sector});
  if (failing == failing_.end() || failing->second == 0) return false;
  if (failing->second > 0) --failing->second;
  SetError(21, "READ ERROR", track, sector);
  return true;
}

uint64_t Drive1541::BlockRead(std::string_view arguments) {
  const std::vector<int> n = Numbers(arguments);
  if (n.size() != 4) {
    SetError(30, "SYNTAX ERROR");
    return 0;
  }
  const int channel = n[0], track = n[2], sector = n[3];
  auto buffer = buffers_.find(static_cast<uint8_t>(channel));
  if (buffer == buffers_.end()) {
    SetError(70, "NO CHANNEL");
    return 0;
  }
  if (!d64::IsSector(track, sector)) {
    SetError(66, "ILLEGAL TRACK OR SECTOR", track, sector);
    return 0;
  }
  ++block_reads_;
  sectors_read_.emplace_back(track, sector);
  const uint64_t seek = kTrackStep * static_cast<uint64_t>(std::abs(track - head_track_));
  head_track_ = track;
  if (DiskFails(track, sector)) return seek + (disk == Disk::kNone ? kEmptyDriveJob : kFailingJob);
  if (SectorFails(track, sector)) return seek + kFailingJob;
  const size_t offset = d64::SectorOffset(track, sector);
  std::copy_n(image_.begin() + static_cast<ptrdiff_t>(offset), d64::kSectorSize,
              buffer->second.bytes.begin());
  buffer->second.pos = 0;
  buffer->second.sector = {track, sector};
  SetError(0, " OK");
  return seek + kHalfTurn;
}

}  // namespace c64sim
