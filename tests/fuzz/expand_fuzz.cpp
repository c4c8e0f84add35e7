// Segment buffers of any content, expanded one after another as the three
// segments of a disk: the image never grows past one packet beyond its size,
// and nothing is read outside the buffer.
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "decoder/tape/tape.h"
#include "tests/fuzz/fuzz_directory.h"
#include "tests/support/memory_host.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::WorkDirectory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  testing_support::MemoryHost mh;
  decoder::Decoder d(mh.host);
  d.Settings.NameFromLabel = (data[0] & 1) != 0;
  d.Settings.LongNames = (data[0] & 2) != 0;
  d.Settings.ImageName = "IMAGE.D64";
  d.Run.SegmentBuffer.assign(65535, 0);
  if (d.Run.ImageFile.Create("IMAGE.D64") != 0) abort();
  d.Run.ImageFileOpen = true;
  ++data;
  --size;
  // The input in three parts, each the start of a segment buffer (size bytes first).
  const size_t part = size / 3 + 1;
  uint32_t crc = 0;
  using decoder::Expansion;
  Expansion r = Expansion::kMoreSegments;
  for (uint8_t segment = 0; segment < 3 && r == Expansion::kMoreSegments; ++segment) {
    const size_t from = std::min(size, segment * part), to = std::min(size, from + part);
    std::copy(data + from, data + std::min(to, from + d.Run.SegmentBuffer.size()),
              d.Run.SegmentBuffer.begin());
    r = decoder::ExpandSegment(d, segment, crc);
  }
  if (r == Expansion::kImageComplete && d.Run.ImageByteCount != decoder::kImageSize) abort();
  if (d.Run.ImageByteCount > decoder::kImageSize + 127) abort();
  if (r == Expansion::kImageComplete && d.Settings.NameFromLabel)
    std::filesystem::remove(d.Settings.ImageName);
  return 0;
}
