// The data field of a segment and its check byte.
#include <cmath>

#include "decoder/tape/tape.h"

namespace decoder {

namespace {

constexpr int kProgressStep = 16;

}  // namespace

void ShowSegmentProgress(Decoder& d, int32_t i, int32_t size) {
  platform::TextScreen& screen = d.Host.screen;
  screen.GotoXY(d.Out.LineColumn, d.Out.LineRow);
  screen.Write("Decoding segment ");
  screen.GotoXY(d.Out.LineColumn + 17, d.Out.LineRow);
  // An empty segment is all there at once.
  const long percent = size == 0 ? 100 : std::lround(static_cast<double>(i) / size * 100);
  std::string figure = std::to_string(percent);
  if (figure.size() < 2) figure.insert(0, 2 - figure.size(), ' ');
  screen.Write(figure + "%");
}

bool DecodeSegment(Decoder& d, Detector& det, const Tape& tape) {
  const int32_t size = tape.SegmentSize;
  std::vector<uint8_t>& buffer = d.Run.SegmentBuffer;
  int32_t i = 0;
  uint8_t check = 0;
  while (i <= size && !d.Run.StopRequested && !d.Reader.SoundEnded) {
    const uint8_t b = ReadTapeByte(d, det);
    if (i % kProgressStep == 0 || size - i < kProgressStep) ShowSegmentProgress(d, i, size);
    // The last byte of the data field counts in the check but is not kept.
    if (i < size) buffer[static_cast<size_t>(i) + 2] = b;
    ++i;
    check ^= b;
  }
  bool ok = true;
  if (i > size && ReadTapeByte(d, det) != check) {
    ok = false;
    d.Run.ErrorText = kFailedChecksum;
  }
  ReportLine(d, "");
  if (!d.Run.StopRequested && ok) d.Run.ErrorText = "Unexpected end of file";
  return ok && !d.Reader.SoundEnded && !d.Run.StopRequested;
}

}  // namespace decoder
