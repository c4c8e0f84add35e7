#include <gtest/gtest.h>

#include "decoder/signal/signal.h"
#include "tests/support/memory_host.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::MakeWav;
using testing_support::MemoryHost;
using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WavFormat;
using testing_support::WriteFile;
using Lines = std::vector<std::string>;

struct Case {
  const char* what;
  std::vector<uint8_t> file;
  Lines lines;
  uint32_t result;
  bool stereo = false;
  bool sixteen = false;
};

std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         uint32_t format_chunk_size = 16) {
  return MakeWav(WavFormat{format, channels, rate, bits, format_chunk_size}, {128, 128, 128, 128});
}

TEST(CheckSoundFormat, ReportsTheFormatAndRefusesWhatItCannotRead) {
  const Lines not_found = {"ERROR: file not found."};
  std::vector<uint8_t> rifx = Wav(1, 1, 44100, 8);
  rifx[3] = 'X';
  const std::vector<Case> cases = {
      {"stereo 16 bits",
       Wav(1, 2, 44100, 16),
       {"Format:PCM", "Bits:16", "Rate:44100", "Channels:2 (Stereo)"},
       44100,
       true,
       true},
      {"mono 8 bits",
       Wav(1, 1, 22050, 8),
       {"Format:PCM", "Bits:8", "Rate:22050", "Channels:1 (Mono)"},
       22050},
      {"too low a rate is said but taken",
       Wav(1, 1, 8000, 8),
       {"Format:PCM", "Bits:8", "ERROR: Rate is too low", "Rate:8000", "Channels:1 (Mono)"},
       8000},
      {"12 bits",
       Wav(1, 1, 44100, 12),
       {"Format:PCM", "ERROR: Not 8, 16, 24 or 32 bit sample", "Bits:12", "Rate:44100",
        "Channels:1 (Mono)"},
       0},
      // Read converted to 16 bits.
      {"24 bits",
       Wav(1, 1, 44100, 24),
       {"Format:PCM", "Bits:24", "Rate:44100", "Channels:1 (Mono)"},
       44100,
       false,
       true},
      {"float",
       Wav(3, 2, 44100, 32),
       {"Format:IEEE float", "Bits:32", "Rate:44100", "Channels:2 (Stereo)"},
       44100,
       true,
       true},
      {"16-bit float",
       Wav(3, 1, 44100, 16),
       {"Format:IEEE float", "ERROR: Not 32 or 64 bit float", "Bits:16", "Rate:44100",
        "Channels:1 (Mono)"},
       0,
       false,
       true},
      {"ADPCM",
       Wav(0x11, 1, 44100, 4),
       {"ERROR: Non-PCM Wave format: IMA ADPCM.", "Bits:4", "Rate:44100", "Channels:1 (Mono)"},
       0},
      {"three channels",
       Wav(1, 3, 44100, 16),
       {"Format:PCM", "Bits:16", "Rate:44100", "ERROR: Too many channels:3"},
       0,
       false,
       true},
      {"four channels",
       Wav(1, 4, 44100, 8),
       {"Format:PCM", "Bits:8", "Rate:44100", "ERROR: Too many channels:4"},
       0},
      {"five channels", Wav(1, 5, 44100, 8), not_found, 0},
      {"an 18-byte format chunk",
       Wav(1, 1, 11025, 8, 18),
       {"Format:PCM", "Bits:8", "Rate:11025", "Channels:1 (Mono)"},
       11025},
      {"shorter than a header", std::vector<uint8_t>(43, 0), not_found, 0},
      {"big-endian RIFX", rifx, not_found, 0},
      {"an empty file", {}, not_found, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile("tape.wav", c.file);
    MemoryHost mh;
    mh.UsePlainMode();
    decoder::Decoder d(mh.host);
    ASSERT_EQ(d.Out.LogFile.Create("RUN.LOG"), 0);
    d.Out.LogOpen = true;
    EXPECT_EQ(decoder::CheckSoundFormat(d, "TAPE.WAV"), c.result) << c.what;
    EXPECT_EQ(mh.console.lines, c.lines) << c.what;
    std::string log;
    for (const std::string& line : c.lines) log += line + "\r\n";
    EXPECT_EQ(ReadText("RUN.LOG"), log) << c.what;
    for (size_t i = 0; i < c.lines.size(); ++i)
      EXPECT_EQ(mh.Row(static_cast<int>(i) + 1), c.lines[i]);
    EXPECT_EQ(d.Format.StereoSound, c.stereo) << c.what;
    EXPECT_EQ(d.Format.SixteenBitSound, c.sixteen) << c.what;
  }
}

TEST(CheckSoundFormat, AMissingFileIsNotFound) {
  TempDir dir;
  MemoryHost mh;
  decoder::Decoder d(mh.host);
  EXPECT_EQ(decoder::CheckSoundFormat(d, "MISSING.WAV"), 0u);
  EXPECT_EQ(mh.Row(1), "ERROR: file not found.");
}

}  // namespace
