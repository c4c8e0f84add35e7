// The c64run program: a D64 image in, the transfer program run on it in the
// C64 model, what it wrote to cassette out as a recording.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>

#include "tools/c64run/c64run.h"
#include "tools/d64/d64.h"

namespace c64run {

namespace {

constexpr const char* kUsage =
    "Usage: c64run [options] DISK.D64 -o TAPE.WAV\n"
    "\n"
    "Runs the C64 transfer program in the C64 model on a disk image: LOAD from\n"
    "tpgen's tape with PLAY, RUN, STOP and a blank cassette when the program\n"
    "asks, RECORD and PLAY, the disk in drive 8, a key at the first prompt and\n"
    "RUN/STOP at the next (one disk). Writes what it put on the cassette as a\n"
    "44100 Hz, 16-bit mono WAV, played back through a tape deck, then prints the\n"
    "C64's screen and the time the cassette motor ran.\n"
    "\n"
    "Playback:\n"
    "  --invert              the playback chain inverts the signal\n"
    "  --speed PERCENT       the deck plays this much fast, or slow below 0 (default 0)\n"
    "  --wow PERCENT         slow speed change (default 0)\n"
    "  --hiss LEVEL          white noise, of full scale (default 0.002)\n"
    "  --clear-leader S      seconds of clear leader at the cassette's start (default 5)\n"
    "  --seed N              seed for hiss and wow (default 1)\n"
    "The drive:\n"
    "  --no-disk             drive 8 is empty\n"
    "  --unformatted         the disk is not formatted\n"
    "  --fail T/S            sector S of track T does not read (18/0: nor the BAM)\n"
    "  --drive-off-after N   drive 8 is switched off after N commands (0: it is off)\n"
    "  --drive-off-at T/S:B  drive 8 is switched off as it sends byte B of sector T/S\n"
    "The user and the C64:\n"
    "  --keys KEYS           the recorder's keys from RUN on, left so: play (still\n"
    "                        down after LOAD), record (RECORD and PLAY), rew, ff or none\n"
    "  --press KEYS          the keys pressed at the prompts, one at each, before\n"
    "                        RUN/STOP (default: a space; \" r\" also reads a disk whose\n"
    "                        drive reports an error)\n"
    "  --resident            an earlier program's code at $C000, hooked into the\n"
    "                        interrupt and BASIC's main loop\n"
    "  --nmi-timer           CIA 2's timer left sending NMIs to an earlier program's\n"
    "                        handler at $C010\n";

constexpr uint64_t kMaxRun = 4 * 3600 * kSecond;

struct Settings {
  std::string disk_path;
  std::string output;
  tapesynth::ChannelOptions channel;
  c64sim::Disk disk = c64sim::Disk::kFormatted;
  std::vector<std::pair<int, int>> failing;
  int drive_off_after = -1;
  struct OffAt {
    int track, sector, byte;
  };
  std::optional<OffAt> drive_off_at;
  Setup setup;
  std::string press = " ";
};

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A limit as it is written: 4294967295, -10, 0.5.
std::string Shown(double limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", limit);
  return text;
}

double Real(const std::string& option, const std::string& text, double min, double max) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !(v >= min && v <= max)) {
    throw UsageError(option + ": '" + text + "' is not a number from " + Shown(min) + " to " +
                     Shown(max));
  }
  return v;
}

std::pair<int, int> Sector(const std::string& option, const std::string& text) {
  int track = 0, sector = 0;
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d/%d%c", &track, &sector, &extra) != 2 ||
      !d64::IsSector(track, sector)) {
    throw UsageError(option + ": '" + text + "' is not a sector of a 35-track disk (T/S)");
  }
  return {track, sector};
}

Settings::OffAt SectorByte(const std::string& option, const std::string& text) {
  Settings::OffAt at{};
  char extra = 0;
  if (std::sscanf(text.c_str(), "%d/%d:%d%c", &at.track, &at.sector, &at.byte, &extra) != 3 ||
      !d64::IsSector(at.track, at.sector) || at.byte < 0 || at.byte > 255) {
    throw UsageError(option + ": '" + text +
                     "' is not a byte of a sector of a 35-track disk (T/S:0 to 255)");
  }
  return at;
}

c64sim::RecorderKeys Keys(const std::string& option, const std::string& text) {
  using c64sim::RecorderKeys;
  const std::pair<const char*, RecorderKeys> names[] = {
      {"play", RecorderKeys::kPlay},  {"record", RecorderKeys::kRecordAndPlay},
      {"rew", RecorderKeys::kRewind}, {"ff", RecorderKeys::kFastForward},
      {"none", RecorderKeys::kNone},
  };
  for (const auto& [name, keys] : names) {
    if (text == name) return keys;
  }
  throw UsageError(option + ": '" + text + "' is not play, record, rew, ff or none");
}

Settings Parse(std::span<const std::string> args) {
  Settings s;
  s.channel.hiss = 0.002;
  s.channel.clear_leader_seconds = 5;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 == args.size()) throw UsageError(a + " needs a value");
      return args[++i];
    };
    if (a == "-o") {
      s.output = value();
    } else if (a == "--invert") {
      s.channel.invert = true;
    } else if (a == "--speed") {
      s.channel.speed_percent = Real(a, value(), -10, 10);
    } else if (a == "--wow") {
      s.channel.wow_percent = Real(a, value(), 0, 5);
    } else if (a == "--hiss") {
      s.channel.hiss = Real(a, value(), 0, 1);
    } else if (a == "--clear-leader") {
      s.channel.clear_leader_seconds = Real(a, value(), 0, 60);
    } else if (a == "--seed") {
      s.channel.seed = static_cast<uint32_t>(Real(a, value(), 0, 4294967295.0));
    } else if (a == "--no-disk") {
      s.disk = c64sim::Disk::kNone;
    } else if (a == "--unformatted") {
      s.disk = c64sim::Disk::kUnformatted;
    } else if (a == "--fail") {
      s.failing.push_back(Sector(a, value()));
    } else if (a == "--drive-off-after") {
      s.drive_off_after = static_cast<int>(Real(a, value(), 0, 100000));
    } else if (a == "--drive-off-at") {
      s.drive_off_at = SectorByte(a, value());
    } else if (a == "--keys") {
      s.setup.keys = Keys(a, value());
    } else if (a == "--press") {
      s.press = value();
      // Letters as the C64's keys give them, unshifted.
      for (char& c : s.press) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (a == "--resident") {
      s.setup.resident = true;
    } else if (a == "--nmi-timer") {
      s.setup.nmi_timer = true;
    } else if (a.size() > 1 && a[0] == '-') {
      throw UsageError("unknown option " + a);
    } else if (s.disk_path.empty()) {
      s.disk_path = a;
    } else {
      throw UsageError("one disk image only: '" + a + "'");
    }
  }
  if (s.disk_path.empty()) throw UsageError("no disk image given");
  if (s.output.empty()) throw UsageError("no output given (-o TAPE.WAV)");
  return s;
}

std::vector<uint8_t> ReadDisk(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw std::runtime_error(path + " is a directory, not a D64 image");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (bytes.size() != d64::kImageSize) {
    throw std::runtime_error(path + " is not a D64 image of 35 tracks (" +
                             std::to_string(d64::kImageSize) + " bytes)");
  }
  return bytes;
}

// The recording can be written where it is to go, found out before minutes of
// simulation; a file that was not there is not left behind.
void CheckWritable(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    throw std::runtime_error("cannot write " + path + ": it is a directory");
  }
  const bool existed = std::filesystem::exists(path, ec);
  errno = 0;
  if (!std::ofstream(path, std::ios::binary | std::ios::app)) {
    throw std::runtime_error("cannot write " + path + ": " +
                             (errno != 0 ? std::strerror(errno) : "it cannot be opened"));
  }
  if (!existed) std::filesystem::remove(path, ec);
}

}  // namespace

int RunC64run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out << kUsage;
    return 0;
  }
  Settings s;
  try {
    s = Parse(args);
  } catch (const UsageError& e) {
    err << "c64run: " << e.what() << "\n\n" << kUsage;
    return 2;
  }
  try {
    std::vector<uint8_t> disk = ReadDisk(s.disk_path);
    CheckWritable(s.output);
    Machine m(std::move(disk), s.setup);
    m.drive.disk = s.disk;
    for (const auto& [track, sector] : s.failing) m.drive.FailSector(track, sector);
    if (s.drive_off_after >= 0) m.drive.SwitchOffAfter(s.drive_off_after);
    if (s.drive_off_at) {
      m.drive.SwitchOffAt(s.drive_off_at->track, s.drive_off_at->sector, s.drive_off_at->byte);
    }
    const c64sim::Stop stop = AnswerPrompts(m, s.press, kMaxRun);
    std::vector<std::string> lines = m.c64.ScreenLines();
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    for (const std::string& line : lines) out << line << '\n';
    if (stop != c64sim::Stop::kReturned) {
      err << "c64run: the program did not end within " << kMaxRun / kSecond / 3600
          << " hours of C64 time\n";
    }
    if (!WriteRecording(m.c64, s.channel, s.output)) {
      err << "c64run: cannot write " << s.output << '\n';
      return 1;
    }
    out << MotorLine(m.c64) << '\n';
    return stop == c64sim::Stop::kReturned ? 0 : 1;
  } catch (const std::exception& e) {
    err << "c64run: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace c64run
