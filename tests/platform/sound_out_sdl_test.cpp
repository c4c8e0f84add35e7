// Sampled sound through SDL's disk audio driver, which writes what is played
// to a file: each Play is heard once from its start, stretched to the
// device's rate; with the speaker off nothing is.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound_out.h"
#include "tests/support/temp_dir.h"

namespace {

using testing_support::ReadBytes;
using testing_support::TempDir;

// The stretches of sound in the recording: first sample and length of each
// run of samples that are not silent, joined over short gaps.
std::vector<std::pair<size_t, size_t>> Bursts(const std::vector<int16_t>& samples) {
  std::vector<std::pair<size_t, size_t>> bursts;
  size_t last_loud = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (bursts.empty() || i - last_loud > 100) bursts.push_back({i, 0});
    bursts.back().second = i - bursts.back().first + 1;
    last_loud = i;
  }
  return bursts;
}

// The bytes the disk driver has written so far.
size_t Written(const std::string& file) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<size_t>(size);
}

// Waits until the disk driver has written past the end of a sound of this
// many bytes at the device's rate that was played just now: the sound, and
// room for what lies buffered between the audio thread and the file. Not a
// time: a loaded machine only makes the wait longer. False when nothing came
// for a very long while.
bool WaitPastSound(const std::string& file, size_t sound_bytes) {
  constexpr size_t kBuffered = 64 * 1024;
  const size_t until = Written(file) + sound_bytes + kBuffered;
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (Written(file) < until) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

TEST(SoundOutSdl, PlaysEachSoundOnceFromItsStartAndNothingWithTheSpeakerOff) {
  TempDir dir;
  const std::string file = (dir.path() / "played.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);

  // A tenth of a second of a square wave at 11111 samples a second.
  std::vector<uint8_t> square(1111);
  for (size_t i = 0; i < square.size(); ++i) square[i] = (i / 11) % 2 == 0 ? 228 : 28;
  {
    std::unique_ptr<platform::SoundOut> out = platform::OpenSoundOut();
    ASSERT_TRUE(out->Open());
    out->SpeakerOn(true);
    constexpr size_t kSoundBytes = 4410 * 2;  // 0.1 s at 44100 Hz, 16 bits
    for (int i = 0; i < 2; ++i) {
      out->Play(square, 11111);
      ASSERT_TRUE(WaitPastSound(file, kSoundBytes));
    }
    out->SpeakerOn(false);
    out->Play(square, 11111);
    ASSERT_TRUE(WaitPastSound(file, kSoundBytes));
    out->Close();
  }
  const std::vector<uint8_t> bytes = ReadBytes(file);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  const auto bursts = Bursts(samples);
  ASSERT_EQ(bursts.size(), 2u);
  for (const auto& [start, length] : bursts) {
    EXPECT_NEAR(static_cast<double>(length), 4410, 10);  // 0.1 s at 44100 Hz
    EXPECT_EQ(samples[start + 20], 100 * 256);
    EXPECT_EQ(samples[start + 60], -100 * 256);
  }
}

TEST(SoundOutSdl, IsAbsentWhereNoAudioOutputOpens) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::unique_ptr<platform::SoundOut> out = platform::OpenSoundOut();
  EXPECT_FALSE(out->Open());
  out->Close();
}

}  // namespace
