// The command line: options and the sound files, in any order.
#include <algorithm>
#include <optional>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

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

// An option in the form it is matched by: capitals, and "!" for a leading
// "-", which DOS took as the same thing.
std::string OptionKey(std::string_view parameter) {
  std::string key = UpperText(CutText(parameter));
  if (!key.empty() && key[0] == '-') key[0] = '!';
  return key;
}

bool IsHelp(std::string_view key) {
  return key == "!H" || key == "!-HELP";
}

// Applies one option; false when the parameter is no option, or an option
// whose value is wrong. Names keep the case they were given in.
bool TakeOption(Settings& s, const std::string& key, std::string_view parameter) {
  const auto value = [&](size_t prefix) {
    return CutText(parameter.substr(prefix), kMaxOptionName);
  };
  if (StartsWith(key, "!T")) {
    const std::optional<int64_t> threshold = ParseInteger(parameter.substr(2));
    if (!threshold || *threshold < 0 || *threshold > 63) return false;
    s.VolumeThreshold = static_cast<uint8_t>(*threshold);
    s.ThresholdGiven = true;
  } else if (StartsWith(key, "!S:")) {
    s.SaveAsName = value(3);
    if (s.SaveAsName.empty()) return false;
    if (SplitFileName(s.SaveAsName).ext.empty()) s.SaveAsName += ".D64";
  } else if (key == "!I") {
    s.NameFromLabel = true;
    s.OverwriteImages = true;
  } else if (key == "!R") {
    s.OverwriteImages = true;
  } else if (key == "!95") {
    s.LongNames = true;
  } else if (key == "!A") {
    s.Recover = true;
  } else if (key == "!M") {
    s.MergeTakes = true;
    s.Recover = true;
  } else if (key == "!RAW") {
    s.RawSamples = true;
  } else if (StartsWith(key, "!L:")) {
    s.LogName = value(3);
    if (s.LogName.empty()) return false;
  } else if (StartsWith(key, "!O:") || StartsWith(key, "!-OUTPUT-DIR=")) {
    s.OutputDirectory = value(key[1] == 'O' ? 3 : 13);
    if (s.OutputDirectory.empty()) return false;
  } else if (StartsWith(key, "!-EVENTS=")) {
    events::Stream stream;
    if (!events::Open(stream, parameter.substr(9))) return false;
    s.EventsFd = stream.fd;
  } else {
    return false;
  }
  return true;
}

std::vector<std::string> Usage(const std::string& program) {
  const std::string indent(program.size(), ' ');
  return {"Usage:",
          "",
          program + " [ -Tn -R -I -95 -S:Save as name -L:Log file name ] SOUNDFILE.WAV",
          indent + " Options in [ square brackets are optional ]",
          indent + " -A recovers damaged recordings; every image is proved by its CRC",
          "or",
          "",
          program + " -info"};
}

}  // namespace

CommandLine ParseCommandLine(Decoder& d, const std::vector<std::string>& args) {
  Settings& s = d.Settings;
  s.ProgramName = SplitFileName(args.empty() ? std::string() : args[0]).name;
  d.Host.screen.ClrScr();
  const std::vector<std::string> parameters(args.begin() + (args.empty() ? 0 : 1), args.end());
  for (const std::string& parameter : parameters) {
    if (OptionKey(parameter) == "!INFO") return CommandLine::kShowInfo;
  }
  // Options apply to every recording wherever they stand; the recordings are
  // decoded in the order given.
  s.SaveAsName.clear();
  s.SoundFileNames.clear();
  for (const std::string& parameter : parameters) {
    if (parameter.empty()) continue;
    const std::string key = OptionKey(parameter);
    if (TakeOption(s, key, parameter)) continue;
    // An unknown option, an option with a wrong value, or standard input
    // named twice. A parameter that starts with "!" and is no option is a
    // file name.
    const bool standard_input = IsStandardInput(parameter);
    if ((parameter[0] == '-' && !standard_input) ||
        (standard_input &&
         std::count(s.SoundFileNames.begin(), s.SoundFileNames.end(), parameter) > 0)) {
      ShowUsage(d);
      return CommandLine::kEnd;
    }
    s.SoundFileNames.push_back(parameter);
  }
  if (s.SoundFileNames.empty()) {
    ConsoleLine(d, "Error: No sound file name.");
    ShowUsage(d);
    return CommandLine::kEnd;
  }
  // Takes are read more than once: standard input cannot be one.
  if (s.MergeTakes) {
    const bool piped = std::count_if(s.SoundFileNames.begin(), s.SoundFileNames.end(),
                                     [](const std::string& n) { return IsStandardInput(n); }) > 0;
    if (piped || s.SoundFileNames.size() < 2) {
      ConsoleLine(d, piped ? "Error: -M cannot take standard input as a take."
                           : "Error: -M merges two takes or more of one tape.");
      ShowUsage(d);
      return CommandLine::kEnd;
    }
  }
  ChooseRecording(s, s.SoundFileNames.front());
  return CommandLine::kDecode;
}

void ChooseRecording(Settings& s, const std::string& name) {
  s.SoundFileName = name;
  s.ImageName = s.SaveAsName;
  // Standard input has no name to offer: the offer is that for a later disk.
  const FileNameParts parts = SplitFileName(name);
  s.DefaultImageName = IsStandardInput(name) ? "givename.d64" : UpperText(parts.name + ".d64");
  if (parts.Joined().size() < name.size() || s.LongNames) {
    s.SoundFileName = ShortName(s.SoundFileName);
  }
}

void ShowUsage(Decoder& d) {
  for (const std::string& line : Usage(d.Settings.ProgramName)) ConsoleLine(d, line);
  ConsoleLine(d, d.Settings.ProgramName + " --help lists every option.");
  // Only where somebody reads the screen: in a pipe the wait would be unseen.
  if (d.Host.interactive) WaitForKey(d);
}

std::optional<std::string> HelpOrVersion(const std::vector<std::string>& args) {
  const std::string program = SplitFileName(args.empty() ? std::string() : args[0]).name;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string key = OptionKey(args[i]);
    if (key == "!-VERSION") return program + " " + BRINDLEX_VERSION + "\n";
    if (!IsHelp(key)) continue;
    std::string text;
    for (const std::string& line : Usage(program)) text += line + "\n";
    text += R"(
Decodes recordings of Brindlex Copy tapes into D64 disk images, each proved
by the CRC the C64 sent with it. SOUNDFILE.WAV is a PCM WAV file, or raw
unsigned 8-bit mono samples when its name does not end in WAV. Several
recordings are decoded in turn; - reads one from standard input as it comes.

  -Tn           volume threshold n, 0 to 63 (0 is the default)
  -R            replace existing image files without asking
  -I            name each image after its disk's label
  -95           long file names
  -S:name       the first image's name (.D64 is added without an extension)
  -L:name       write a log of the run
  -A            recovery mode for damaged recordings
  -M            the recordings are takes of one tape (two or more, not -):
                each disk is kept from the first take that proved it; -M
                implies -A
  -O:DIR, --output-dir=DIR
                write the images, the log and the temporary files in DIR
  -raw          read every recording as raw 8-bit mono samples
  --events=FD   one JSON object a line for each step of the run on descriptor
                FD, or on standard error with --events=- (see EVENTS in the
                manual page)
  -info         the notice screen
  -h, --help    this text
  --version     the version

Exit status: 0 when every disk found was proved and at least one was, 1 when
a disk failed or none was found, 2 when the command line, a sound file or the
log could not be used.
)";
    return text;
  }
  return std::nullopt;
}

bool ReadsStandardInput(const std::vector<std::string>& args) {
  return std::any_of(args.begin() + (args.empty() ? 0 : 1), args.end(),
                     [](const std::string& a) { return IsStandardInput(a); });
}

}  // namespace decoder
