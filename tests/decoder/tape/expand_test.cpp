/*
 * Tests how packed tape segments become a disk image, and how that image gets its name from the
 * disk label. Each test puts a segment into SegmentBuffer, size first, and calls ExpandSegment,
 * which appends the expanded bytes to the open ImageFile and adds them to ImageByteCount. The
 * result tells whether more segments are needed, the image is complete or it ran too long.
 * Segments of one disk must go through the same decoder in order, because file and count carry
 * over between calls.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "decoder/tape/tape.h"
#include "tests/support/recording.h"

namespace {

namespace fs = std::filesystem;
using decoder::Expansion;
using testing_support::ReadBytes;
using testing_support::RecordingTest;

class ExpandTest : public RecordingTest, public ::testing::Test {
 protected:
  // ExpandSegment writes to a file that is already open, so the fixture creates one before the
  // test body runs.
  ExpandTest() {
    d.Settings.ImageName = "IMAGE.D64";
    EXPECT_EQ(d.Run.ImageFile.Create("IMAGE.D64"), 0);
    d.Run.ImageFileOpen = true;
  }
  // Lays out a segment as the decoder expects it: two size bytes, low byte first, then the data.
  // The size must therefore fit in 16 bits.
  Expansion Expand(const std::vector<uint8_t>& data, uint8_t segment = 0) {
    std::vector<uint8_t>& b = d.Run.SegmentBuffer;
    b[0] = static_cast<uint8_t>(data.size() & 0xFF);
    b[1] = static_cast<uint8_t>(data.size() >> 8);
    std::copy(data.begin(), data.end(), b.begin() + 2);
    return decoder::ExpandSegment(d, segment, crc);
  }
  // A whole disk's packets in segments of whole packets, with the CRC's
  // bytes after the last; the last segment's result.
  Expansion ExpandDisk(const std::vector<uint8_t>& packets) {
    size_t at = 0;
    Expansion r = Expansion::kMoreSegments;
    for (uint8_t segment = 0; r == Expansion::kMoreSegments; ++segment) {
      // 60000 / 128 * 128 is 59904. LabelledImage makes packets of 128 bytes, a count and 127
      // literals, so a cut at this multiple never splits one.
      const size_t n = std::min<size_t>(packets.size() - at, 60000 / 128 * 128);
      std::vector<uint8_t> part(packets.begin() + at, packets.begin() + at + n);
      at += n;
      if (at == packets.size()) part.insert(part.end(), 4, 0);
      r = Expand(part, segment);
    }
    return r;
  }
  // Closes the file before reading it back, so call it after the last segment. If label naming has
  // moved IMAGE.D64 away, the file is found under the name now in the settings.
  std::vector<uint8_t> Image() {
    d.Run.ImageFile.Close();
    return ReadBytes(fs::exists("IMAGE.D64") ? "IMAGE.D64" : d.Settings.ImageName);
  }
  // Filled by ExpandSegment from the four bytes behind the last packet, highest byte first.
  uint32_t crc = 0;
};

// Packets that expand to n bytes of value v, in runs of 127.
std::vector<uint8_t> Runs(uint32_t n, uint8_t v) {
  std::vector<uint8_t> packets;
  for (; n > 0; n -= std::min<uint32_t>(n, 127)) {
    packets.push_back(static_cast<uint8_t>(0x80 | std::min<uint32_t>(n, 127)));
    packets.push_back(v);
  }
  return packets;
}

TEST_F(ExpandTest, RunsAndLiterals) {
  // 83 41 is a run of three 41s, and 02 42 43 is two literal bytes: five bytes in all.
  EXPECT_EQ(Expand({0x83, 0x41, 0x02, 0x42, 0x43}), Expansion::kMoreSegments);
  EXPECT_EQ(d.Run.ImageByteCount, 5u);
  // Packets of length zero write nothing. The run 80 still uses up its value byte 55, while the
  // literal 00 has no data to skip.
  EXPECT_EQ(Expand({0x80, 0x55, 0x00, 0x05, 0x41, 0x42, 0x43, 0x44, 0x45}),
            Expansion::kMoreSegments);
  EXPECT_EQ(Image(),
            (std::vector<uint8_t>{0x41, 0x41, 0x41, 0x42, 0x43, 0x41, 0x42, 0x43, 0x44, 0x45}));
}

TEST_F(ExpandTest, ThreeSegmentsMakeTheImageAndTheCrcFollowsTheLastPacket) {
  EXPECT_EQ(Expand(Runs(60000, 1), 0), Expansion::kMoreSegments);
  EXPECT_EQ(Expand(Runs(60000, 2), 1), Expansion::kMoreSegments);
  // 60000 + 60000 + 54848 = 174848, exactly the image size, so the next four bytes are the CRC and
  // not a packet.
  std::vector<uint8_t> last = Runs(54848, 3);
  last.insert(last.end(), {0x11, 0x22, 0x33, 0x44});
  EXPECT_EQ(Expand(last, 2), Expansion::kImageComplete);
  EXPECT_EQ(crc, 0x11223344u);
  const std::vector<uint8_t> image = Image();
  ASSERT_EQ(image.size(), decoder::kImageSize);
  EXPECT_EQ(image[59999], 1);
  EXPECT_EQ(image[60000], 2);
  EXPECT_EQ(image[174847], 3);
}

TEST_F(ExpandTest, OneSegmentCanHoldTheWholeImage) {
  // 1377 run packets take 2754 bytes, so with the CRC the whole image fits easily into one
  // segment.
  std::vector<uint8_t> data = Runs(decoder::kImageSize, 0);
  data.insert(data.end(), 4, 0);
  EXPECT_EQ(Expand(data), Expansion::kImageComplete);
  EXPECT_EQ(crc, 0u);
}

TEST_F(ExpandTest, APacketThatCrossesTheEndIsWrittenWholeAndFails) {
  // Eight bytes are missing and 8A is a run of ten, so the count ends at 174850, two past the
  // image size.
  d.Run.ImageByteCount = 174840;
  EXPECT_EQ(Expand({0x8A, 0x00}), Expansion::kTooLong);
  EXPECT_EQ(d.Run.ImageByteCount, 174850u);
}

TEST_F(ExpandTest, APacketCutOffByTheSegmentsEndStopsThere) {
  // A damaged segment whose check byte still matched.
  d.Run.SegmentBuffer[5] = 0x99;  // left from an earlier segment
  EXPECT_EQ(Expand({0x05, 0x41, 0x42}), Expansion::kMoreSegments);
  EXPECT_EQ(Image(), (std::vector<uint8_t>{0x41, 0x42}));
}

TEST_F(ExpandTest, LogsTheSizesAndTheCompressionRate) {
  OpenLog();
  std::vector<uint8_t> half;  // 30000 bytes that expand to 60000
  for (int i = 0; i < 15000; ++i) half.insert(half.end(), {0x84, 0x00});
  Expand(half);
  // Nothing expands from an empty segment, and its rate is logged as 0%. The log counts segments
  // from 1, the argument from 0.
  Expand({}, 1);
  EXPECT_EQ(Log(),
            "Expanding compressed data\r\n"
            "Segment 1 expanded. Segment size:30000 Expanded size:60000 Compression rate:50%\r\n"
            "Expanding compressed data\r\n"
            "Segment 2 expanded. Segment size:0 Expanded size:0 Compression rate:0%\r\n");
}

// A finished image whose label is name (16 characters, padded with 160),
// identifier "01" and format marker "2A", then the CRC's four bytes.
std::vector<uint8_t> LabelledImage(const std::string& name) {
  std::vector<uint8_t> image(decoder::kImageSize, 0);
  // The 23 label bytes are 16 for the name, two fillers, two for the identifier, one filler and
  // two for the format marker.
  std::fill_n(image.begin() + 91536, 23, 0xA0);
  std::copy(name.begin(), name.end(), image.begin() + 91536);
  image[91536 + 18] = '0';
  image[91536 + 19] = '1';
  image[91536 + 21] = '2';
  image[91536 + 22] = 'A';
  std::vector<uint8_t> packets;
  for (size_t i = 0; i < image.size(); i += 127) {
    // 174848 is 1376 * 127 + 96, so the last packet is shorter and holds 96 literals.
    const size_t n = std::min<size_t>(127, image.size() - i);
    packets.push_back(static_cast<uint8_t>(n));
    packets.insert(packets.end(), image.begin() + i, image.begin() + i + n);
  }
  return packets;
}

TEST_F(ExpandTest, LabelNamingGivesTheImageItsDisksName) {
  struct Case {
    const char* label;
    bool long_names;
    const char* file;
  } cases[] = {
      {"DEMOS", false, "DEMOS.D64"},
      {"GAMES DISK", true, "GAMES_DISK________01_2A.D64"},
      {"GAMES DISK", false, "GAMES_DI.D64"},
      // Fillers only: the name the disk would be offered without -I.
      {"", false, "TAPE.D64"},
  };
  for (const Case& c : cases) {
    // A recording of its own gives each case a fresh byte count, settings and screen.
    RecordingTest t;
    t.d.Settings.NameFromLabel = true;
    t.d.Settings.DefaultImageName = "TAPE.D64";
    t.d.Settings.LongNames = c.long_names;
    t.d.Settings.ImageName = "temp9876.d64";
    ASSERT_EQ(t.d.Run.ImageFile.Create("temp9876.d64"), 0);
    t.d.Run.ImageFileOpen = true;
    const std::vector<uint8_t> packets = LabelledImage(c.label);
    // Spread over three segments as the tape would carry them.
    const size_t third = packets.size() / 3 / 128 * 128;
    uint32_t crc = 0;
    auto expand = [&](size_t from, size_t to, uint8_t segment) {
      std::vector<uint8_t>& b = t.d.Run.SegmentBuffer;
      // The last segment's size counts four CRC bytes that are not filled in, as this test does
      // not look at the CRC.
      const size_t size = to - from + (segment == 2 ? 4 : 0);
      b[0] = static_cast<uint8_t>(size);
      b[1] = static_cast<uint8_t>(size >> 8);
      std::copy(packets.begin() + from, packets.begin() + to, b.begin() + 2);
      return decoder::ExpandSegment(t.d, segment, crc);
    };
    EXPECT_EQ(expand(0, third, 0), Expansion::kMoreSegments);
    EXPECT_EQ(expand(third, 2 * third, 1), Expansion::kMoreSegments);
    EXPECT_EQ(expand(2 * third, packets.size(), 2), Expansion::kImageComplete);
    EXPECT_EQ(t.d.Settings.ImageName, c.file);
    EXPECT_FALSE(t.d.Run.ImageFileOpen);
    EXPECT_TRUE(fs::exists(c.file)) << c.file;
    EXPECT_FALSE(fs::exists("temp9876.d64"));
    EXPECT_EQ(fs::file_size(c.file), decoder::kImageSize);
    EXPECT_EQ(t.mh.Row(4), std::string(c.file) +
                               (*c.label == '\0' ? " image name given, the disk label is empty."
                                                 : " image name extracted from disk label."));
  }
}

TEST_F(ExpandTest, LabelNamingKeepsAnImageTheRunMadeUnderThatName) {
  d.Settings.NameFromLabel = true;
  testing_support::WriteFile("DEMOS.D64", std::string("first disk"));
  // Remembering a file marks it as made by this run. With DEMOS and DEMOS_2 both taken, the next
  // free number is 3.
  decoder::RememberImage(d, "DEMOS.D64");
  testing_support::WriteFile("DEMOS_2.D64", std::string("also this run's"));
  decoder::RememberImage(d, "DEMOS_2.D64");
  const std::vector<uint8_t> packets = LabelledImage("DEMOS");
  EXPECT_EQ(ExpandDisk(packets), Expansion::kImageComplete);
  EXPECT_EQ(d.Settings.ImageName, "DEMOS_3.D64");
  EXPECT_EQ(testing_support::ReadText("DEMOS.D64"), "first disk");
  EXPECT_EQ(testing_support::ReadText("DEMOS_2.D64"), "also this run's");
  EXPECT_EQ(fs::file_size("DEMOS_3.D64"), decoder::kImageSize);
}

TEST_F(ExpandTest, LabelNamingReplacesAnOlderImageOfThatName) {
  // This file is not remembered, so it counts as an older run's and gives way to the new image.
  testing_support::WriteFile("DEMOS.D64", std::string("old"));
  d.Settings.NameFromLabel = true;
  const std::vector<uint8_t> packets = LabelledImage("DEMOS");
  EXPECT_EQ(ExpandDisk(packets), Expansion::kImageComplete);
  EXPECT_EQ(fs::file_size("DEMOS.D64"), decoder::kImageSize);
  EXPECT_FALSE(fs::exists("IMAGE.D64"));
}

}  // namespace
