/*
 * Tests how the header in front of each tape segment is read and judged. A header is built as
 * bytes, turned into a sound wave and loaded, and ReadHeader then decodes it into a Tape. A header
 * that is accepted leaves its segment's size in SegmentBuffer, while a refused one sets ErrorText
 * and leaves the buffer's first byte alone. One ReadBit must come before ReadHeader to pass the
 * cycle that leads in.
 */
#include <gtest/gtest.h>

#include "decoder/tape/tape.h"
#include "tests/support/recording.h"

namespace {

using testing_support::RecordingTest;
using testing_support::Wave;

// The 31 header bytes: start and end address, byte 5, the 16-byte name field,
// ten more bytes.
std::vector<uint8_t> Header(int start, int end, const std::vector<uint8_t>& name_field) {
  std::vector<uint8_t> h = {static_cast<uint8_t>(start & 0xFF), static_cast<uint8_t>(start >> 8),
                            static_cast<uint8_t>(end & 0xFF), static_cast<uint8_t>(end >> 8), 0};
  for (uint8_t c : name_field) h.push_back(c);
  h.resize(31, ' ');
  return h;
}

std::vector<uint8_t> Field(const std::string& text, uint8_t pad = ' ') {
  std::vector<uint8_t> f(text.begin(), text.end());
  f.resize(16, pad);
  return f;
}

class HeaderTest : public RecordingTest, public ::testing::Test {
 protected:
  // Plays one header to the decoder. The counter starts from 0, so 0 means that segment 1 is due.
  bool Read(const std::vector<uint8_t>& header, uint8_t segment_counter = 0) {
    Wave w;
    w.Cycle(16).Bytes(header).Cycle(16);
    Load(w);
    OpenLog();
    decoder::ReadBit(d, det);  // the cycle before the header's first bit
    d.Run.SegmentCounter = segment_counter;
    return decoder::ReadHeader(d, det, tape);
  }
  decoder::Tape tape;
};

TEST_F(HeaderTest, AcceptsTheSegmentDueAndStoresItsSize) {
  ASSERT_TRUE(Read(Header(2049, 40000, Field("RUZ_VOLUME_1"))));
  EXPECT_EQ(mh.Row(1), "Found segment 1 (RUZ_VOLUME_1)");
  // 40000 - 2049 = 37951, which is 148 * 256 + 63, stored low byte first like the size in front of
  // a segment's data.
  EXPECT_EQ(d.Run.SegmentBuffer[0], 63);
  EXPECT_EQ(d.Run.SegmentBuffer[1], 148);
  EXPECT_EQ(tape.SegmentSize, 37951);
  EXPECT_EQ(Log(), "Found header at " + std::to_string(d.Run.SamplePosition) +
                       " Name:RUZ_VOLUME_1 Start address:2049 End address:40000 Size:37951\r\n"
                       "Found segment 1 (RUZ_VOLUME_1)\r\n");
}

TEST_F(HeaderTest, RefusesHeadersThatAreNotTheOneDue) {
  struct Case {
    const char* what;
    std::vector<uint8_t> header;
    uint8_t counter;
    bool accepted;
    const char* error;
  } cases[] = {
      {"blanks for underscores", Header(0, 10, Field("RUZ VOLUME 1")), 0, true, ""},
      {"an empty segment", Header(100, 100, Field("RUZ_VOLUME_2")), 1, true, ""},
      {"the biggest that fits", Header(0, 65533, Field("RUZ_VOLUME_3")), 2, true, ""},
      {"padded with 160", Header(0, 10, Field("RUZ_VOLUME_1", 160)), 0, false,
       "Error whilst reading header"},
      {"the third while the second is due", Header(0, 10, Field("RUZ_VOLUME_3")), 1, false,
       "Found an out of sequence segment (RUZ_VOLUME_3)"},
      // The disk begun before is given up: a new one begins.
      {"the first while the second is due", Header(0, 10, Field("RUZ_VOLUME_1")), 1, true, ""},
      {"no name", Header(0, 10, Field("")), 0, false, "Error whilst reading header"},
      {"control codes", Header(0, 10, std::vector<uint8_t>(16, 7)), 0, false,
       "Error whilst reading header"},
      {"end below start", Header(10, 9, Field("RUZ_VOLUME_1")), 0, false,
       "Found an out of sequence segment (RUZ_VOLUME_1)"},
      {"too big for the buffer", Header(0, 65534, Field("RUZ_VOLUME_1")), 0, false,
       "Error whilst reading header"},
      {"another name", Header(0, 10, Field("GAMES")), 0, false, "Error whilst reading header"},
  };
  for (const Case& c : cases) {
    RecordingTest fresh;
    Wave w;
    w.Cycle(16).Bytes(c.header).Cycle(16);
    fresh.Load(w);
    decoder::ReadBit(fresh.d, fresh.det);
    fresh.d.Run.SegmentCounter = c.counter;
    // A marker that must survive a refusal, which shows that no size was stored.
    fresh.d.Run.SegmentBuffer[0] = 0xEE;
    decoder::Tape t;
    EXPECT_EQ(decoder::ReadHeader(fresh.d, fresh.det, t), c.accepted) << c.what;
    if (!c.accepted) {
      EXPECT_EQ(fresh.d.Run.ErrorText, c.error) << c.what;
      EXPECT_EQ(fresh.mh.Row(1), "") << c.what;
      EXPECT_EQ(fresh.d.Run.SegmentBuffer[0], 0xEE) << c.what;
    }
  }
}

TEST_F(HeaderTest, CleansTheName) {
  // Lower-case letters lie above 95 and become "~"; punctuation becomes "_".
  Read(Header(0, 10, Field("ruz-VOLUME.1")));
  EXPECT_EQ(tape.HeaderName, "~~~_VOLUME_1");
  // The second read replaces the earlier name. Sixteen such bytes are all kept, since none is a
  // blank.
  Read(Header(0, 10, std::vector<uint8_t>(16, 200)));
  EXPECT_EQ(tape.HeaderName, std::string(16, '~'));
}

TEST_F(HeaderTest, AHeaderCutOffByTheEndIsReadWithZeros) {
  Wave w;
  // The tape holds just the start address, low byte 00 and high byte 10, which gives 0x1000.
  w.Cycle(16).Bytes({0x00, 0x10}).Cycle(16);
  Load(w);
  decoder::ReadBit(d, det);
  EXPECT_FALSE(decoder::ReadHeader(d, det, tape));
  EXPECT_EQ(tape.StartAddress, 0x1000);
  EXPECT_EQ(tape.HeaderName, std::string(16, '~'));  // its name bytes read as 0
  EXPECT_EQ(d.Run.ErrorText, "Error whilst reading header");
  EXPECT_TRUE(d.Reader.SoundEnded);
}

TEST(MakeSafeName, KeepsLettersDigitsBangAndTilde) {
  // Each other character becomes one underscore, so the length stays the same. Lower-case letters
  // survive here, unlike in a header's name.
  EXPECT_EQ(decoder::MakeSafeName("Games Disk!~#01.a"), "Games_Disk!~_01_a");
  EXPECT_EQ(decoder::MakeSafeName("\xa0\xa0"), "__");
  EXPECT_EQ(decoder::MakeSafeName(""), "");
}

}  // namespace
