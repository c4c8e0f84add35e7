// Sampled sound through SDL2 audio: the samples are stretched to the
// device's rate, between neighbours, as the card's converter smooths them.
#include <mutex>

#include "platform/detail/sdl_audio.h"
#include "platform/sound_out.h"

namespace platform {

namespace {

using detail::SdlAudio;

constexpr int kDeviceRateHz = 44100;

class SdlSoundOut : public SoundOut {
 public:
  ~SdlSoundOut() override { Close(); }

  bool Open() override {
    if (device_ != 0) return true;
    if (!loaded_ && !(loaded_ = sdl_.Load())) return false;
    SDL_AudioSpec got{};
    device_ = sdl_.OpenMonoOutput(kDeviceRateHz, 1024, &SdlSoundOut::Fill, this, got);
    if (device_ == 0) return false;
    sdl_.PauseAudioDevice(device_, 0);
    return true;
  }

  void SpeakerOn(bool on) override {
    std::lock_guard lock(mutex_);
    speaker_on_ = on;
  }

  void Play(std::span<const uint8_t> samples, unsigned rate_hz) override {
    std::vector<uint8_t> copy(samples.begin(), samples.end());
    std::lock_guard lock(mutex_);
    samples_.swap(copy);
    position_ = 0;
    step_ = static_cast<double>(rate_hz) / kDeviceRateHz;
  }

  void Close() override {
    if (device_ == 0) return;
    sdl_.CloseOutput(device_);  // waits for a running callback
    device_ = 0;
    samples_.clear();
  }

 private:
  static void Fill(void* self, Uint8* stream, int len) {
    static_cast<SdlSoundOut*>(self)->Generate(reinterpret_cast<int16_t*>(stream),
                                              len / static_cast<int>(sizeof(int16_t)));
  }

  void Generate(int16_t* out, int count) {
    std::lock_guard lock(mutex_);
    const double end = static_cast<double>(samples_.size());
    for (int i = 0; i < count; ++i) {
      if (!speaker_on_ || position_ >= end) {
        out[i] = 0;
        continue;
      }
      const auto at = static_cast<size_t>(position_);
      const double next = at + 1 < samples_.size() ? samples_[at + 1] : samples_[at];
      const double level =
          samples_[at] + (next - samples_[at]) * (position_ - static_cast<double>(at));
      out[i] = static_cast<int16_t>((level - 128.0) * 256.0);
      position_ += step_;
    }
  }

  SdlAudio sdl_;
  bool loaded_ = false;
  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;  // the rest is shared with the audio thread
  bool speaker_on_ = false;
  std::vector<uint8_t> samples_;
  double position_ = 0;
  double step_ = 1;
};

}  // namespace

std::unique_ptr<SoundOut> OpenSoundOut() {
  return std::make_unique<SdlSoundOut>();
}

}  // namespace platform
