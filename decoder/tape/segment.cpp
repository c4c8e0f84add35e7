// The data field of a segment and its check byte.
#include <cmath>

#include "decoder/tape/tape.h"

namespace decoder {

namespace {

constexpr int kProgressStep = 16;

}  // namespace

void ShowSegmentProgress(Decoder& d, int32_t i, int32_t size) {
  platform::TextScreen& screen = d.host.screen;
  screen.GotoXY(d.out.LineColumn, d.out.LineRow);
  screen.Write("Decoding segment ");
  screen.GotoXY(d.out.LineColumn + 17, d.out.LineRow);
  // An empty segment is all there at once.
  const long percent = size == 0 ? 100 : std::lround(static_cast<double>(i) / size * 100);
  std::string figure = std::to_string(percent);
  if (figure.size() < 2) figure.insert(0, 2 - figure.size(), ' ');
  screen.Write(figure + "%");
}

bool DecodeSegment(Decoder& d, Detector& det, const Tape& tape) {
  const int32_t size = tape.SegmentSize;
  std::vector<uint8_t>& buffer = d.run.SegmentBuffer;
  int32_t i = 0;
  uint8_t check = 0;
  while (i <= size && !d.run.StopRequested && !d.reader.SoundEnded) {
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
    d.run.ErrorText = "Failed checksum in segment";
  }
  ReportLine(d, "");
  if (!d.run.StopRequested && ok) d.run.ErrorText = "Unexpected end of file";
  return ok && !d.reader.SoundEnded && !d.run.StopRequested;
}

}  // namespace decoder
