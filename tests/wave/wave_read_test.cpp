#include "wave/wave.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/temp_dir.h"

namespace {

using testing_support::MakeWav;
using testing_support::TempDir;
using testing_support::WavFormat;
using testing_support::WriteFile;

TEST(ChunkId, PacksTheTagWithTheFirstCharacterLowest) {
  EXPECT_EQ(wave::ChunkId("RIFF"), 0x46464952u);
  EXPECT_EQ(wave::ChunkId("fmt"), wave::ChunkId("fmt "));
  EXPECT_EQ(wave::ChunkId("fmt"), 0x20746D66u);
  EXPECT_EQ(wave::ChunkId(""), 0x20202020u);
  EXPECT_EQ(wave::ChunkId("datax"), wave::ChunkId("data"));
}

TEST(ResetWaveHeader, StartsFromTheEmptyHeader) {
  wave::WaveHeader h;
  h.riff_size = 999;
  wave::ResetWaveHeader(h);
  EXPECT_EQ(h.riff_tag, wave::ChunkId("RIFF"));
  EXPECT_EQ(h.riff_size, 36u);
  EXPECT_EQ(h.format_chunk_size, 16u);
  EXPECT_EQ(h.data_chunk_tag, wave::ChunkId("data"));
  EXPECT_EQ(h.data_size, 0u);
  EXPECT_EQ(h.DataHeaderPosition, 0u);
}

std::optional<wave::WaveInfo> Parse(const std::vector<uint8_t>& bytes) {
  wave::WaveHeader h;
  return wave::ParseWaveInfo(h, bytes);
}

TEST(ParseWaveInfo, ReturnsTheFormatOfAHeaderThatPasses) {
  wave::WaveHeader h;
  const auto info = wave::ParseWaveInfo(h, MakeWav({1, 2, 44100, 16}, {}));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, 1);
  EXPECT_EQ(info->channels, 2);
  EXPECT_EQ(info->rate, 44100u);
  EXPECT_EQ(info->bits, 16);
  EXPECT_EQ(h.DataHeaderPosition, 36u);
}

TEST(ParseWaveInfo, RefusesWhatIsNotAWavHeaderOfTheUsualForm) {
  std::vector<uint8_t> good = MakeWav({}, {1, 2, 3});
  EXPECT_TRUE(Parse(good));
  EXPECT_FALSE(Parse(std::vector<uint8_t>(good.begin(), good.begin() + 43)));  // short
  EXPECT_FALSE(Parse({}));
  auto bent = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> b = good;
    b[at] = value;
    return b;
  };
  EXPECT_FALSE(Parse(bent(3, 'X')));  // RIFX
  EXPECT_FALSE(Parse(bent(8, 'w')));  // not WAVE
  EXPECT_FALSE(Parse(bent(15, 0)));   // "fmt" without its space
  EXPECT_FALSE(Parse(bent(22, 0)));   // no channels
  EXPECT_FALSE(Parse(bent(22, 5)));   // five channels
  EXPECT_TRUE(Parse(bent(22, 4)));    // four pass the reader; the decoder refuses them
  EXPECT_TRUE(Parse(bent(36, 'x')));  // the data tag is not examined
  EXPECT_TRUE(Parse(bent(20, 3)));    // float: refused later, by format
}

TEST(ParseWaveInfo, TakesTheBytesAfterALongerFormatChunkAsTheDataHeader) {
  WavFormat wav;
  wav.format_chunk_size = 18;
  EXPECT_TRUE(Parse(MakeWav(wav, {})));
}

TEST(ReadWaveInfo, ReadsAFileOnlyForReading) {
  TempDir dir;
  WriteFile("tape.wav", MakeWav({1, 1, 22050, 8}, {128, 128}));
  chmod("tape.wav", 0444);
  wave::WaveHeader h;
  const auto info = wave::ReadWaveInfo(h, "TAPE.WAV");
  ASSERT_TRUE(info);
  EXPECT_EQ(info->rate, 22050u);
  EXPECT_FALSE(wave::ReadWaveInfo(h, "MISSING.WAV"));
  EXPECT_FALSE(wave::ReadWaveInfo(h, "."));
}

}  // namespace

namespace {

// The chunks of a recorder's file in order: a list chunk of odd size is
// padded, and the walk ends where the file ends inside a chunk's head.
TEST(ReadChunkHead, WalksTheChunksPastAnOddListChunkToTheEnd) {
  std::vector<uint8_t> bytes = MakeWav({}, {1, 2, 3, 4});
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  bytes.insert(bytes.begin() + 36, list.begin(), list.end());
  bytes.insert(bytes.end(), {'J', 'U', 'N'});
  const wave::ReadAt read = wave::ReadFromBytes(bytes);
  std::vector<std::pair<uint32_t, uint64_t>> seen;  // tag and body
  uint64_t at = 12;
  for (auto head = wave::ReadChunkHead(read, at); head; head = wave::ReadChunkHead(read, at)) {
    seen.emplace_back(head->tag, head->body);
    at = head->End();
  }
  EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, uint64_t>>{{wave::ChunkId("fmt"), 20},
                                                              {wave::ChunkId("LIST"), 44},
                                                              {wave::ChunkId("data"), 56}}));
  EXPECT_EQ(at, 60u);
}

}  // namespace
