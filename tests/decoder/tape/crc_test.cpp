/*
 * Checks the running CRC kept over a disk image and the verdict drawn from it. The first tests
 * feed bytes to CrcAddByte, starting from zero, and compare the result with known values and with
 * a bit-by-bit calculation. The fixture's tests write an image to disk, put its name in the
 * settings and hand CheckImageCrc the value to compare with. The verdict is then read back from
 * the screen rows and the log.
 */
#include <gtest/gtest.h>

#include "decoder/tape/tape.h"
#include "tests/support/recording.h"

namespace {

using testing_support::RecordingTest;
using testing_support::WriteFile;

uint32_t CrcOf(const std::string& text) {
  uint32_t crc = 0;
  for (char c : text) decoder::CrcAddByte(crc, static_cast<uint8_t>(c));
  return crc;
}

TEST(Crc, MatchesTheCheckValues) {
  // Register CCBD34E2, kept with its bytes reversed.
  EXPECT_EQ(CrcOf("123456789"), 0xE234BDCCu);
  // CrcBits writes the stored value from its highest bit down: E2 gives 11100010, then come 34, BD
  // and CC.
  EXPECT_EQ(decoder::CrcBits(CrcOf("123456789")), "11100010001101001011110111001100");
  // Bytes 61, 62, 63 are merely shifted in and make 00616263, which is 63626100 with its bytes
  // reversed.
  EXPECT_EQ(CrcOf("abc"), 0x63626100u);  // four bytes or fewer give themselves
  EXPECT_EQ(CrcOf(std::string(174848, '\0')), 0u);
}

TEST(Crc, TheTableGivesWhatOneBitAtATimeGives) {
  // The register in the tape's order, the message shifted in bit by bit.
  uint32_t bitwise = 0;
  uint32_t table = 0;
  uint32_t seed = 12345;
  for (int n = 0; n < 5000; ++n) {
    seed = seed * 1103515245u + 12345u;
    const auto byte = static_cast<uint8_t>(seed >> 16);
    // Swapped to its natural order so that plain shifts work, and swapped back below so that it
    // compares with the table's value.
    uint32_t r = __builtin_bswap32(bitwise);
    for (int i = 7; i >= 0; --i) {
      // The top bit has to be read before the shift, which drops it.
      const bool top = (r & 0x80000000u) != 0;
      r = (r << 1) | ((byte >> i) & 1u);
      if (top) r ^= 0x04C11DB7u;
    }
    bitwise = __builtin_bswap32(r);
    decoder::CrcAddByte(table, byte);
    ASSERT_EQ(table, bitwise) << "after byte " << n;
  }
}

class CrcTest : public RecordingTest, public ::testing::Test {
 protected:
  void WriteImage(const std::string& name, const std::vector<uint8_t>& image) {
    WriteFile(name, image);
    d.Settings.ImageName = name;
  }
  uint32_t CrcOfImage(const std::vector<uint8_t>& image) {
    uint32_t crc = 0;
    for (uint8_t b : image) decoder::CrcAddByte(crc, b);
    return crc;
  }
  std::vector<uint8_t> image_ = std::vector<uint8_t>(decoder::kImageSize, 0);
};

TEST_F(CrcTest, ACorrectImageIsReportedTransferred) {
  OpenLog();
  for (size_t i = 0; i < image_.size(); i += 97) image_[i] = static_cast<uint8_t>(i);
  WriteImage("GAMES.D64", image_);
  const uint32_t crc = CrcOfImage(image_);
  decoder::CheckImageCrc(d, crc);
  EXPECT_EQ(mh.Row(1), "CRC checksum OK!");
  EXPECT_EQ(mh.Row(2), "GAMES.D64: Disk image successfully transferred!");
  EXPECT_EQ(mh.Row(3), "");
  EXPECT_EQ(d.Out.LineRow, 4);
  EXPECT_NE(Log().find("Original CRC:" + decoder::CrcBits(crc) +
                       "\r\nCalculated CRC:" + decoder::CrcBits(crc) + "\r\n"),
            std::string::npos);
  EXPECT_FALSE(d.Reader.SoundEnded);
}

TEST_F(CrcTest, AChangedImageIsReportedCorrupted) {
  // Taken while the image is still all zeros, so the original CRC is 0 and the byte changed next
  // makes the two differ.
  const uint32_t crc = CrcOfImage(image_);
  image_[1000] = 1;
  WriteImage("GAMES.D64", image_);
  decoder::CheckImageCrc(d, crc);
  EXPECT_EQ(mh.Row(1), "GAMES.D64: Disk image transfer failed");
  EXPECT_EQ(mh.Row(2), "CRC Checksum for disk is incorrect - Disk image is corrupted");
  EXPECT_EQ(mh.Row(3), "Original   CRC: " + decoder::CrcBits(crc));
  EXPECT_EQ(mh.Row(4), "Calculated CRC: " + decoder::CrcBits(CrcOfImage(image_)));
  EXPECT_EQ(mh.Row(5), "");
}

TEST_F(CrcTest, AnImageThatCannotBeReadCountsAsCrcZero) {
  d.Settings.ImageName = "GONE.D64";
  decoder::CheckImageCrc(d, 0);
  EXPECT_EQ(mh.Row(1), "CRC checksum OK!");
  decoder::CheckImageCrc(d, 5);
  // The first verdict used rows 1 to 3, so the second begins on row 4.
  EXPECT_EQ(mh.Row(4), "GONE.D64: Disk image transfer failed");
}

TEST_F(CrcTest, ALongNameIsReadAndShownAsItIs) {
  d.Settings.LongNames = true;
  WriteImage("Games Disk 01.d64", image_);
  decoder::CheckImageCrc(d, 0);
  EXPECT_EQ(mh.Row(2), "Games Disk 01.d64: Disk image successfully transferred!");
}

}  // namespace
