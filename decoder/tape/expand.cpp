// Expanding a segment's packets onto the end of the D64 image, and naming the
// finished image after its disk label.
#include "decoder/tape/tape.h"

namespace decoder {

namespace {

void NameAfterLabel(Decoder& d) {
  const std::string from_label = ReadDiskLabel(d);
  // A label of fillers only gives no name: the disk gets the one it would
  // be offered without -I. An image this run made under the name stays.
  const std::string label = NameNotWrittenByRun(
      d, from_label.empty() ? d.Settings.DefaultImageName : from_label + ".D64");
  if (NamesSoundFile(d, label)) {
    // The image keeps its temporary name, and the CRC check reads it there.
    ReportLine(d, kSoundFileRefused + label);
    d.Run.ImageFile.Close();
    d.Run.ImageFileOpen = false;
    return;
  }
  // Renamed while still open: the temporary file stays locked, so another
  // run cannot take it, until it has its name.
  if (!ReplaceFile(d.Run.ImageFile, d.Settings.ImageName, label, d.Settings.LongNames)) {
    ReportLine(d, "File creation error when creating " + label);
  }
  d.Run.ImageFile.Close();
  d.Run.ImageFileOpen = false;
  d.Run.ImageIsTemporary = false;
  d.Settings.ImageName = label;
  ReportLine(
      d, d.Settings.ImageName + (from_label.empty() ? " image name given, the disk label is empty."
                                                    : " image name extracted from disk label."));
}

}  // namespace

size_t ExpandPackets(std::span<const uint8_t> data, uint32_t before, std::vector<uint8_t>& out) {
  const size_t end = data.size();
  uint32_t count = before;
  size_t p = 0;
  // The image's end is tested between packets only: a packet that crosses it
  // is written whole. A packet cut off by the segment's end stops there.
  while (p < end && count < kImageSize) {
    const uint8_t control = data[p];
    const size_t n = control & 0x7F;
    size_t written = 0;
    if (control & 0x80) {
      ++p;
      if (p < end) {
        out.insert(out.end(), n, data[p]);
        written = n;
      }
    } else {
      written = std::min(n, end - p - 1);
      out.insert(out.end(), data.begin() + static_cast<ptrdiff_t>(p) + 1,
                 data.begin() + static_cast<ptrdiff_t>(p + 1 + written));
      p += n;
    }
    count += static_cast<uint32_t>(written);
    ++p;
  }
  return p;
}

uint32_t CrcAfterPackets(std::span<const uint8_t> data, size_t p) {
  uint32_t crc = 0;
  for (size_t i = 0; i < 4; ++i) crc = (crc << 8) | (p + i < data.size() ? data[p + i] : 0);
  return crc;
}

Expansion ExpandSegment(Decoder& d, uint8_t segment, uint32_t& crc) {
  const std::vector<uint8_t>& buffer = d.Run.SegmentBuffer;
  const size_t size = buffer[0] + 256u * buffer[1];
  const size_t end = std::min(size + 2, buffer.size());  // the segment's data ends here
  ReportLine(d, "Expanding compressed data");
  const uint32_t before = d.Run.ImageByteCount;
  const std::span<const uint8_t> data(buffer.data() + 2, end - 2);
  std::vector<uint8_t> expanded;
  const size_t p = ExpandPackets(data, before, expanded);
  d.Run.ImageByteCount += static_cast<uint32_t>(expanded.size());
  d.Run.ImageFile.Write(expanded.data(), expanded.size());
  // The label is known as soon as the directory sector is here, long before
  // the image ends. Recovery takes a segment whose check byte failed for now,
  // as read: its label is told only once the CRC has proved the image.
  if (!d.Settings.Recover && before <= events::kLabelOffset &&
      d.Run.ImageByteCount >= events::kLabelOffset + events::kLabelSize) {
    const auto* label =
        reinterpret_cast<const char*>(expanded.data()) + (events::kLabelOffset - before);
    events::DiskLabelled(d.Events, std::string_view(label, events::kLabelSize));
  }

  const uint32_t growth = d.Run.ImageByteCount - before;
  const int32_t rate =
      growth == 0 ? 0 : static_cast<int32_t>(static_cast<double>(size) / growth * 100);
  LogLine(d, "Segment " + NumberText(segment + 1) + " expanded." +
                 " Segment size:" + NumberText(static_cast<int32_t>(size)) +
                 " Expanded size:" + NumberText(static_cast<int32_t>(growth)) +
                 " Compression rate:" + NumberText(rate) + "%");

  if (d.Run.ImageByteCount != kImageSize) {
    return d.Run.ImageByteCount < kImageSize ? Expansion::kMoreSegments : Expansion::kTooLong;
  }
  crc = CrcAfterPackets(data, p);
  if (d.Settings.NameFromLabel && !d.Run.ImageIsScratch) NameAfterLabel(d);
  return Expansion::kImageComplete;
}

std::string ReadDiskLabel(Decoder& d) {
  platform::DosFile& file = d.Run.ImageFile;
  file.Seek(d64::kLabelOffset);
  std::string label(d64::kLabelSize, '\0');
  label.resize(file.Read(label.data(), label.size()));
  label = MakeSafeName(label);
  if (!d.Settings.LongNames) label.resize(std::min<size_t>(label.size(), 8));
  while (!label.empty() && label.back() == '_') label.pop_back();
  return label;
}

}  // namespace decoder
