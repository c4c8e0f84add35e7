// tpgen's main sequence: the command line, the output file, its end.
#include <functional>

#include "formats/transfer_tape.h"
#include "platform/pending_file.h"
#include "tapewriter/tapewriter.h"

namespace tapewriter {

namespace {

constexpr int kWritten = 0;
constexpr int kNotWritten = 1;
constexpr int kWrongCommandLine = 2;

constexpr char kUsage[] = "Usage: tpgen [-tap]";

struct Options {
  bool tap = false;
  std::string output;  // empty: brindlex.wav or brindlex.tap
};

// Only the two forms -tap and -TAP select the TAP, as they always did; -o
// names the file.
std::optional<Options> ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 1; i < args.size(); ++i) {
    if ((args[i] == "-tap" || args[i] == "-TAP") && !o.tap) {
      o.tap = true;
    } else if (args[i] == "-o" && i + 1 < args.size() && o.output.empty() && !args[i + 1].empty()) {
      o.output = args[++i];
    } else {
      return std::nullopt;
    }
  }
  return o;
}

// The messages said while a file is made are about it: the file's name and
// the system's reason follow each.
class AboutFile : public Console {
 public:
  AboutFile(Console& out, std::string shown) : out_(out), shown_(std::move(shown)) {}

  // The system's error number of what failed last.
  std::function<int()> error = [] { return 0; };

 protected:
  void Put(std::string_view text) override { out_.Write(text); }
  void PutLine(std::string_view text) override {
    std::string line(text);
    line += line.ends_with('.') ? " " : ": ";
    out_.WriteLine(line + shown_ + ": " + platform::SystemErrorText(error()));
  }

 private:
  Console& out_;
  const std::string shown_;
};

// Makes the file through fill(file, shown, about), which writes it into
// file and returns false after saying on about why it could not. Returns the
// exit status.
template <class Fill>
int MakeFile(const std::string& name, const char* open_error, Console& out, Fill fill) {
  const bool standard_output = name == platform::PendingFile::kStandardOutput;
  const std::string shown = standard_output ? "standard output" : platform::ResolveName(name);
  platform::PendingFile pending;
  AboutFile about(out, shown);
  about.error = [&] { return pending.error(); };
  platform::DosFile file;
  if (const int code = pending.Create(name); code != platform::dos::kOk) {
    // Write-protected, or a file another program holds.
    if (code == platform::dos::kWriteProtected) {
      out.WriteLine("File " + shown + " used by another application.");
    }
    about.WriteLine(open_error);
    return kNotWritten;
  }
  if (pending.OpenForWriting(file) != platform::dos::kOk) {
    about.WriteLine(open_error);
    return kNotWritten;
  }
  if (!fill(file, shown, about)) return kNotWritten;
  about.error = [&] { return pending.error(); };
  if (!pending.Publish()) {
    about.WriteLine("File write error");
    return kNotWritten;
  }
  out.EndLine();  // the progress line ends with the run
  return kWritten;
}

int WriteWav(Tpgen& t, const std::string& name, std::span<const uint8_t> piece1,
             std::span<const uint8_t> piece2, Console& out) {
  return MakeFile(name, "Error opening WAV file for write.", out,
                  [&](platform::DosFile& file, const std::string& shown, AboutFile& about) {
                    t.wave.file = std::move(file);
                    about.error = [&] { return t.wave.file.error(); };
                    if (!wave::StartWave(t.wave, kSampleRate, 8, 1)) {
                      about.WriteLine("Error opening WAV file for write.");
                      return false;
                    }
                    if (!ExpandToWav(t, piece1, piece2, shown, about)) return false;
                    wave::FinishWave(t.wave);
                    return true;
                  });
}

int WriteTap(const std::string& name, std::span<const uint8_t> piece1,
             std::span<const uint8_t> piece2, Console& out) {
  return MakeFile(name, "Error opening TAP file for write.", out,
                  [&](platform::DosFile& file, const std::string& shown, AboutFile& about) {
                    about.error = [&] { return file.error(); };
                    try {
                      ExpandToTap(file, piece1, piece2, shown, about);
                    } catch (const platform::RuntimeError&) {
                      about.WriteLine("File write error");
                      return false;
                    }
                    file.Close();
                    return true;
                  });
}

}  // namespace

int RunTpgen(const std::vector<std::string>& args, std::span<const uint8_t> piece1,
             std::span<const uint8_t> piece2, Console& out) {
  const std::optional<Options> options = ParseOptions(args);
  if (!options) {
    out.WriteLine(kUsage);
    out.WriteLine("tpgen --help lists every option.");
    return kWrongCommandLine;
  }
  Tpgen t;
  t.TapOutput = options->tap;
  std::string name = options->output;
  if (name.empty()) name = t.TapOutput ? formats::kTransferTapName : formats::kTransferWaveName;
  return t.TapOutput ? WriteTap(name, piece1, piece2, out) : WriteWav(t, name, piece1, piece2, out);
}

std::optional<std::string> HelpOrVersion(const std::vector<std::string>& args) {
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--version") return std::string("tpgen ") + BRINDLEX_VERSION + "\n";
    if (args[i] != "--help" && args[i] != "-h") continue;
    return std::string(kUsage) + R"( [-o FILE]

Writes the C64 transfer program of Brindlex Copy as brindlex.wav, square
waves to record onto a cassette, or with -tap as brindlex.tap, the TAP image
for emulators and tape tools.

  -tap          write the TAP image instead of the WAV
  -o FILE       write FILE instead; - writes to standard output
  -h, --help    this text
  --version     the version

The file takes its name only when it is complete. Exit status: 0 when the
file was written, 1 when it could not be (nothing of it is left), 2 for a
wrong command line.
)";
  }
  return std::nullopt;
}

}  // namespace tapewriter
