// The command line: options and the sound file name, in any order.
#include <algorithm>
#include <optional>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr size_t kMaxParameters = 10;
constexpr size_t kMaxOptionName = 250;

// An integer as Pascal's Val reads it: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits, and nothing after them.
std::optional<int64_t> ParseInteger(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
    if (value > 0xFFFFFFFFLL) return std::nullopt;
  }
  return negative ? -value : value;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

void TakeSoundFileName(Settings& s, const std::string& entry) {
  s.SoundFileName = entry;
  const FileNameParts parts = SplitFileName(entry);
  s.DefaultImageName = UpperText(parts.name + ".d64");
  if (parts.Joined().size() < entry.size() || s.LongNames) {
    s.SoundFileName = ShortName(s.SoundFileName);
  }
}

}  // namespace

CommandLine ParseCommandLine(Decoder& d, const std::vector<std::string>& args) {
  Settings& s = d.settings;
  s.ProgramName = SplitFileName(args.empty() ? std::string() : args[0]).name;
  d.host.screen.ClrScr();
  if (args.size() > kMaxParameters + 1) {
    ShowUsage(d);
    return CommandLine::kEnd;
  }
  // Options begin with "!" inside, which sorts before every other character
  // that can start a parameter: the options are applied before the file name.
  std::vector<std::string> entries;
  for (size_t i = 1; i < args.size(); ++i) {
    std::string entry = UpperText(CutText(args[i]));
    if (!entry.empty() && entry[0] == '-') entry[0] = '!';
    entries.push_back(std::move(entry));
  }
  std::sort(entries.begin(), entries.end());
  s.ImageName.clear();
  s.SoundFileName.clear();
  for (const std::string& entry : entries) {
    if (entry == "!INFO") return CommandLine::kShowInfo;
    if (StartsWith(entry, "!T")) {
      const std::optional<int64_t> value = ParseInteger(std::string_view(entry).substr(2));
      if (value && *value >= 0 && *value <= 63) {
        s.VolumeThreshold = static_cast<uint8_t>(*value);
        s.ThresholdGiven = true;
      }
    } else if (StartsWith(entry, "!S:")) {
      s.ImageName = CutText(std::string_view(entry).substr(3), kMaxOptionName);
      if (SplitFileName(s.ImageName).ext.empty()) s.ImageName += ".D64";
    } else if (entry == "!I") {
      s.NameFromLabel = true;
      s.OverwriteImages = true;
    } else if (entry == "!R") {
      s.OverwriteImages = true;
    } else if (entry == "!95") {
      s.LongNames = true;
    } else if (entry == "!A") {
      s.Recover = true;
    } else if (StartsWith(entry, "!L:")) {
      s.LogName = CutText(std::string_view(entry).substr(3), kMaxOptionName);
    } else if (!s.SoundFileName.empty()) {
      ShowUsage(d);
      return CommandLine::kEnd;
    } else {
      TakeSoundFileName(s, entry);
    }
  }
  if (s.SoundFileName.empty()) {
    ConsoleLine(d, "Error: No sound file name.");
    ShowUsage(d);
    return CommandLine::kEnd;
  }
  return CommandLine::kDecode;
}

void ShowUsage(Decoder& d) {
  const std::string& program = d.settings.ProgramName;
  ConsoleLine(d, "Usage:");
  ConsoleLine(d, "");
  ConsoleLine(d, program + " [ -Tn -R -I -95 -S:Save as name -L:Log file name ] SOUNDFILE.WAV");
  ConsoleLine(d, std::string(program.size(), ' ') + " Options in [ square brackets are optional ]");
  ConsoleLine(d, std::string(program.size(), ' ') +
                     " -A recovers damaged recordings; every image is proved by its CRC");
  ConsoleLine(d, "or");
  ConsoleLine(d, "");
  ConsoleLine(d, program + " -info");
  WaitForKey(d);
}

}  // namespace decoder
