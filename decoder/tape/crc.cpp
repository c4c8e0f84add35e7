// The CRC of a finished image, read back from disk and compared with the one
// the tape sent.
#include "decoder/signal/frames.h"
#include "decoder/tape/crc_form.h"
#include "decoder/tape/tape.h"

namespace decoder {

void CrcAddByte(uint32_t& crc, uint8_t byte) {
  crc = ReverseBytes(CrcByteStep(ReverseBytes(crc), byte));
}

void CrcOfFile(Decoder& d, uint32_t& crc, std::string_view name) {
  Reader& r = d.Reader;
  if (!OpenReader(r, name)) return;
  // Straight from the read buffer, all but its last byte, which ReadByte
  // takes so that the end of the file is noticed as everywhere else.
  using Bytes = Frames<false, false>;
  uint32_t reg = ReverseBytes(crc);
  while (!r.SoundEnded) {
    const size_t n = Bytes::Whole(r);
    const uint8_t* p = Bytes::Next(r);
    for (size_t i = 0; i < n; ++i) reg = CrcByteStep(reg, p[i]);
    Bytes::Take(r, n);
    reg = CrcByteStep(reg, ReadByte(r));
  }
  crc = ReverseBytes(reg);
  CloseReader(r);
  r.SoundEnded = false;
}

std::string CrcBits(uint32_t value) {
  std::string bits;
  for (int i = 31; i >= 0; --i) bits += ((value >> i) & 1) ? '1' : '0';
  return bits;
}

bool CheckImageCrc(Decoder& d, uint32_t original) {
  const std::string& image = d.Settings.ImageName;
  std::string name = image;
  if (SplitFileName(name).Joined().size() < name.size() || d.Settings.LongNames) {
    name = ShortName(name);
  }
  uint32_t computed = 0;
  CrcOfFile(d, computed, name);
  // A disk read again after an earlier take proved it (-M) has no image of
  // its own: its check says so, and the events speak of kept images only.
  const bool kept = !d.Run.ImageIsScratch;
  if (computed == original) {
    if (kept) events::ImageProved(d.Events, image);
    ReportLine(d, "CRC checksum OK!");
    ReportLine(d, kept ? image + ": Disk image successfully transferred!"
                       : std::string("The same disk as the earlier take proved"));
    LogLine(d, "Original CRC:" + CrcBits(original) + "\r\nCalculated CRC:" + CrcBits(computed));
  } else {
    if (kept) {
      ImageFailedEvent(d, image, "CRC Checksum for disk is incorrect - Disk image is corrupted");
    }
    ReportLine(
        d, (kept ? image : std::string("This take's reading")) + ": Disk image transfer failed");
    ReportLine(d, "CRC Checksum for disk is incorrect - Disk image is corrupted");
    ReportLine(d, "Original   CRC: " + CrcBits(original));
    ReportLine(d, "Calculated CRC: " + CrcBits(computed));
  }
  ReportLine(d, "");
  return computed == original;
}

}  // namespace decoder
