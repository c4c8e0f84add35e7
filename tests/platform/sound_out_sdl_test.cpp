// Sampled sound through SDL's disk audio driver, which writes what is played
// to a file: each Play is heard once from its start, stretched to the
// device's rate; with the speaker off nothing is.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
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
    for (int i = 0; i < 2; ++i) {
      out->Play(square, 11111);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    out->SpeakerOn(false);
    out->Play(square, 11111);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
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
