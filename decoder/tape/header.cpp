// The header block that follows a type-2 sync: the segment's size and name.
#include "decoder/tape/tape.h"

namespace decoder {

namespace {

constexpr char kVolumeName[] = "RUZ_VOLUME_";

}  // namespace

std::string MakeSafeName(std::string_view text) {
  std::string safe(text);
  for (char& c : safe) {
    const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const bool kept = upper == '!' || upper == '~' || (upper >= '0' && upper <= '9') ||
                      (upper >= 'A' && upper <= 'Z');
    if (!kept) c = '_';
  }
  return safe;
}

bool ReadHeader(Decoder& d, Detector& det, Tape& tape) {
  // The bytes are taken whole even when the recording ends on the way: the
  // missing bits read as 0 and the name check refuses the header.
  tape.TapeHeader[0] = 0;
  for (int i = 1; i <= 31; ++i) tape.TapeHeader[i] = ReadTapeByte(d, det);
  return TakeHeader(d, tape);
}

bool TakeHeader(Decoder& d, Tape& tape) {
  const auto& h = tape.TapeHeader;
  tape.StartAddress = h[1] + 256 * h[2];
  tape.EndAddress = h[3] + 256 * h[4];
  tape.SegmentSize = tape.EndAddress - tape.StartAddress;

  std::string name;
  for (int i = 6; i <= 21; ++i) name += (h[i] < 32 || h[i] > 95) ? '~' : static_cast<char>(h[i]);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  name = MakeSafeName(name);
  if (name.empty()) name = "NO_NAME";
  tape.HeaderName = name;

  LogLine(d, "Found header at " + NumberText(static_cast<int32_t>(d.Run.SamplePosition)) +
                 " Name:" + name + " Start address:" + NumberText(tape.StartAddress) +
                 " End address:" + NumberText(tape.EndAddress) +
                 " Size:" + NumberText(tape.SegmentSize));

  // A disk's first segment while the disk before waits for a later one: that
  // one is not coming. The disk is given up and the new one read.
  const bool first = name == std::string(kVolumeName) + "1";
  if (first && d.Run.SegmentCounter > 0 && tape.SegmentSize >= 0 &&
      tape.SegmentSize <= kMaxSegmentSize) {
    GiveUpDisk(d, MissingSegmentText(d.Run));
  }
  const uint8_t due = d.Run.SegmentCounter + 1;
  const std::string expected = kVolumeName + std::to_string(due);
  // A segment larger than the buffer cannot be stored, whatever its name.
  if (tape.SegmentSize > kMaxSegmentSize) {
    d.Run.ErrorText = "Error whilst reading header";
    return false;
  }
  if (tape.SegmentSize >= 0 && name == expected) {
    ReportLine(d, "Found segment " + NumberText(due) + " (" + name + ")");
    d.Run.SegmentBuffer[0] = static_cast<uint8_t>(tape.SegmentSize & 0xFF);
    d.Run.SegmentBuffer[1] = static_cast<uint8_t>((tape.SegmentSize >> 8) & 0xFF);
    return true;
  }
  d.Run.ErrorText = "Error whilst reading header";
  if (name.size() == sizeof kVolumeName &&
      name.compare(0, sizeof kVolumeName - 1, kVolumeName) == 0) {
    d.Run.ErrorText = "Found an out of sequence segment (" + name + ")";
  }
  return false;
}

}  // namespace decoder
