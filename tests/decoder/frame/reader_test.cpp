#include <gtest/gtest.h>
#include <unistd.h>

#include "decoder/frame/frame.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

std::vector<uint8_t> Pattern(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// Reads a file of size bytes through the reader; returns on which byte (1-based)
// SoundEnded came and checks every byte on the way.
size_t ByteThatEnds(size_t size) {
  const std::vector<uint8_t> bytes = Pattern(size);
  WriteFile("sound.raw", bytes);
  decoder::Reader r;
  EXPECT_TRUE(decoder::OpenReader(r, "SOUND.RAW"));
  EXPECT_EQ(r.ReaderFileSize, static_cast<int64_t>(size));
  for (size_t i = 0; i < size + 2; ++i) {
    const uint8_t b = decoder::ReadByte(r);
    if (i < size) {
      EXPECT_EQ(b, bytes[i]) << i;
    }
    if (r.SoundEnded) {
      EXPECT_EQ(r.BytesRead, static_cast<int64_t>(std::min(i + 1, size)));
      return i + 1;
    }
  }
  return 0;
}

TEST(Reader, SetsSoundEndedTogetherWithTheLastByte) {
  TempDir dir;
  EXPECT_EQ(ByteThatEnds(1), 1u);
  EXPECT_EQ(ByteThatEnds(16384), 16384u);  // one block
  EXPECT_EQ(ByteThatEnds(16385), 16385u);  // the second block holds one byte
  EXPECT_EQ(ByteThatEnds(40000), 40000u);
}

TEST(Reader, AnEmptyFileEndsAtTheFirstRead) {
  TempDir dir;
  WriteFile("empty.raw", std::vector<uint8_t>{});
  decoder::Reader r;
  ASSERT_TRUE(decoder::OpenReader(r, "EMPTY.RAW"));
  EXPECT_FALSE(r.SoundEnded);
  EXPECT_EQ(decoder::ReadByte(r), 0);
  EXPECT_TRUE(r.SoundEnded);
  EXPECT_EQ(r.BytesRead, 0);
}

TEST(Reader, SeekingToTheEndEndsAtOnce) {
  TempDir dir;
  WriteFile("sound.raw", Pattern(100));
  decoder::Reader r;
  ASSERT_TRUE(decoder::OpenReader(r, "SOUND.RAW"));
  decoder::ReadByte(r);
  decoder::SeekSound(r, 100);
  EXPECT_EQ(r.BytesRead, 0);
  EXPECT_EQ(decoder::ReadByte(r), 0);
  EXPECT_TRUE(r.SoundEnded);
}

TEST(Reader, SeekSoundRoundsAnOddPositionUp) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(2000);
  WriteFile("sound.raw", bytes);
  decoder::Reader r;
  ASSERT_TRUE(decoder::OpenReader(r, "SOUND.RAW"));
  decoder::SeekSound(r, 1001);
  EXPECT_EQ(decoder::ReadByte(r), bytes[1002]);
  decoder::SeekSound(r, 10);
  EXPECT_EQ(decoder::ReadByte(r), bytes[10]);
  EXPECT_EQ(r.BytesRead, 1);
}

TEST(Reader, OpensFilesForReadingOnly) {
  // Nobody may write here, not even root.
  decoder::Reader r;
  EXPECT_TRUE(decoder::OpenReader(r, "/proc/version"));
  decoder::CloseReader(r);
  EXPECT_FALSE(r.ReadBuffer);
}

TEST(Reader, AMissingFileDoesNotOpen) {
  TempDir dir;
  decoder::Reader r;
  EXPECT_FALSE(decoder::OpenReader(r, "MISSING.WAV"));
  EXPECT_FALSE(r.ReadBuffer);
}

}  // namespace

namespace {

// A mark taken inside a block and one on a block's edge: back at either, the
// reader delivers the byte that was next and counts on from where it was.
TEST(Reader, ReturnsToAMarkAcrossAnotherFile) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(3 * decoder::Reader::ReadBufferSize);
  WriteFile("sound.raw", bytes);
  for (const size_t before : {size_t{1000}, size_t{decoder::Reader::ReadBufferSize}}) {
    decoder::Reader r;
    ASSERT_TRUE(decoder::OpenReader(r, "SOUND.RAW"));
    for (size_t i = 0; i < before; ++i) decoder::ReadByte(r);
    const decoder::ReaderMark mark = decoder::Mark(r);
    for (int i = 0; i < 20000; ++i) decoder::ReadByte(r);
    decoder::CloseReader(r);
    ASSERT_TRUE(decoder::OpenReader(r, "SOUND.RAW"));
    decoder::Return(r, mark);
    EXPECT_EQ(decoder::ReadByte(r), bytes[before]) << before;
    EXPECT_EQ(r.BytesRead, static_cast<int64_t>(before + 1)) << before;
  }
}

// A recording coming through a pipe, read as standard input is: through the
// spool, kept while the reader reads the finished image in between.
TEST(Reader, ReadsAStreamAsAFileAcrossTheImageCheck) {
  TempDir dir;
  const std::vector<uint8_t> bytes = Pattern(40000);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  decoder::Reader r;
  int error = -1;
  r.Spool = platform::Spool::Open(fds[0], ".", error);
  ASSERT_TRUE(decoder::OpenReader(r, decoder::kStandardInput));
  EXPECT_EQ(decoder::SoundHead(r, 44), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44));
  for (size_t i = 0; i < 20000; ++i) ASSERT_EQ(decoder::ReadByte(r), bytes[i]) << i;
  const decoder::ReaderMark resume_at = decoder::Mark(r);
  decoder::CloseReader(r);
  WriteFile("image.raw", Pattern(10));
  ASSERT_TRUE(decoder::OpenReader(r, "IMAGE.RAW"));
  while (!r.SoundEnded) decoder::ReadByte(r);
  decoder::CloseReader(r);
  ASSERT_TRUE(decoder::OpenReader(r, decoder::kStandardInput));
  decoder::Return(r, resume_at);
  for (size_t i = 20000; i < bytes.size(); ++i) {
    ASSERT_FALSE(r.SoundEnded) << i;
    ASSERT_EQ(decoder::ReadByte(r), bytes[i]) << i;
  }
  EXPECT_TRUE(r.SoundEnded);  // together with the last byte
  close(fds[0]);
}

}  // namespace
