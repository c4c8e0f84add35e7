// The WAV header check before decoding: what the file holds, and whether the
// decoder can read it, and how.
#include <limits>

#include "decoder/signal/signal.h"
#include "wave/wave.h"

namespace decoder {

namespace {

// The samples as the stream takes them straight from the file, or how they
// are to be converted first.
std::optional<SampleConversion> Conversion(const wave::WaveLayout& w) {
  const unsigned bytes = w.bits / 8u;
  const bool plain = w.format == wave::kPcm && (w.bits == 8 || w.bits == 16) &&
                     w.data_offset % (bytes * w.channels) == 0;
  if (plain) return std::nullopt;
  SampleConversion c;
  c.DataOffset = static_cast<int64_t>(w.data_offset);
  // A data size of 0 or one past the end: a recorder that never wrote it.
  c.DataEnd = w.data_size == 0 ? std::numeric_limits<int64_t>::max()
                               : c.DataOffset + static_cast<int64_t>(w.data_size);
  c.SampleBytes = static_cast<uint8_t>(bytes);
  c.Floating = w.format == wave::kFloat;
  // 16-bit PCM as the decoders read it; its size is not known here.
  c.Header =
      wave::PcmHeaderBytes(w.rate, 16, w.channels, std::numeric_limits<uint32_t>::max() - 36);
  return c;
}

}  // namespace

uint32_t CheckSoundFormat(Decoder& d, const std::string& name) {
  // Standard input is read once: its header is read from what the reader
  // keeps of it, as far as its chunks go.
  const std::optional<wave::WaveLayout> info =
      IsStandardInput(name)
          ? wave::ReadWaveLayout([&d](uint64_t position, uint8_t* data, size_t size) {
              return ReadStoredAt(d.Reader, static_cast<int64_t>(position), data, size);
            })
          : wave::ReadWaveLayout(name);
  if (!info) {
    // Also for a file that is there but is not a WAV file of the usual form.
    ReportLine(d, "ERROR: file not found.");
    return 0;
  }
  const bool pcm = info->format == wave::kPcm;
  const bool floating = info->format == wave::kFloat;
  const bool bits_ok =
      pcm ? info->bits == 8 || info->bits == 16 || info->bits == 24 || info->bits == 32
          : !floating || info->bits == 32 || info->bits == 64;
  const bool channels_ok = info->channels == 1 || info->channels == 2;
  if (pcm || floating) {
    ReportLine(d, "Format:" + wave::FormatName(info->format));
  } else {
    ReportLine(d, "ERROR: Non-PCM Wave format: " + wave::FormatName(info->format) +
                      (info->extensible ? " (extensible)." : "."));
  }
  if (!bits_ok) {
    ReportLine(d, pcm ? "ERROR: Not 8, 16, 24 or 32 bit sample" : "ERROR: Not 32 or 64 bit float");
  }
  ReportLine(d, "Bits:" + NumberText(info->bits));
  const auto rate = static_cast<int32_t>(info->rate);
  if (rate < 8192) ReportLine(d, "ERROR: Rate is too low");  // said, but not refused
  ReportLine(d, "Rate:" + NumberText(rate));
  if (channels_ok) {
    ReportLine(d, "Channels:" + NumberText(info->channels) + " (" +
                      (info->channels == 1 ? "Mono" : "Stereo") + ")");
  } else {
    ReportLine(d, "ERROR: Too many channels:" + NumberText(info->channels));
  }
  d.Format.StereoSound = info->channels == 2;
  d.Format.SixteenBitSound = info->bits == 16;
  if (!(pcm || floating) || !bits_ok || !channels_ok) return 0;
  // What the stream cannot take as it lies comes to it as 16-bit samples.
  if (const std::optional<SampleConversion> conversion = Conversion(*info)) {
    d.Format.SixteenBitSound = true;
    ConvertSamples(d.Reader, *conversion);
  }
  return info->rate;
}

}  // namespace decoder
