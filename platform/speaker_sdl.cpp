// The speaker's tone through SDL2 audio, with the terminal bell as fallback.
// SDL2 and the audio libraries behind it are loaded at the first tone, not at
// the program's start: most runs sound once at their end, if at all.
#include <atomic>

#include "platform/detail/sdl_audio.h"
#include "platform/speaker.h"

namespace platform {

namespace {

using detail::SdlAudio;

constexpr int kRateHz = 44100;
constexpr int16_t kAmplitude = 6000;

class SdlSpeaker : public Speaker {
 public:
  ~SdlSpeaker() override {
    if (device_ != 0) sdl_.CloseOutput(device_);
  }

  bool Open() {
    if (!sdl_.Load()) return false;
    device_ = sdl_.OpenMonoOutput(kRateHz, 512, &SdlSpeaker::Fill, this, spec_);
    return device_ != 0;
  }

  void Sound(unsigned hz) override {
    hz_.store(hz);
    sdl_.PauseAudioDevice(device_, 0);
  }

  void NoSound() override {
    hz_.store(0);
    sdl_.PauseAudioDevice(device_, 1);
  }

 private:
  static void Fill(void* self, Uint8* stream, int len) {
    static_cast<SdlSpeaker*>(self)->Generate(reinterpret_cast<int16_t*>(stream),
                                             len / static_cast<int>(sizeof(int16_t)));
  }

  // A square wave: the phase runs over one period in units of 1/rate seconds.
  void Generate(int16_t* out, int count) {
    const unsigned hz = hz_.load();
    const auto period = static_cast<uint64_t>(spec_.freq);
    for (int i = 0; i < count; ++i) {
      if (hz == 0) {
        out[i] = 0;
        continue;
      }
      phase_ = (phase_ + hz) % period;
      out[i] = phase_ * 2 < period ? kAmplitude : static_cast<int16_t>(-kAmplitude);
    }
  }

  SdlAudio sdl_;
  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::atomic<unsigned> hz_{0};
  uint64_t phase_ = 0;  // touched by the audio thread only
};

class BellSpeaker : public Speaker {
 public:
  explicit BellSpeaker(std::function<void()> bell) : bell_(std::move(bell)) {}
  void Sound(unsigned) override {
    if (!on_ && bell_) bell_();
    on_ = true;
  }
  void NoSound() override { on_ = false; }
  bool Audible() const override { return static_cast<bool>(bell_); }

 private:
  std::function<void()> bell_;
  bool on_ = false;
};

// Opens the sound card when it is first needed.
class LazySpeaker : public Speaker {
 public:
  explicit LazySpeaker(std::function<void()> bell) : bell_(std::move(bell)) {}
  void Sound(unsigned hz) override { Target().Sound(hz); }
  void NoSound() override { Target().NoSound(); }
  bool Audible() const override { return Target().Audible(); }

 private:
  Speaker& Target() const {
    if (!target_) {
      auto sdl = std::make_unique<SdlSpeaker>();
      if (sdl->Open()) {
        target_ = std::move(sdl);
      } else {
        target_ = std::make_unique<BellSpeaker>(bell_);
      }
    }
    return *target_;
  }

  std::function<void()> bell_;
  mutable std::unique_ptr<Speaker> target_;
};

}  // namespace

std::unique_ptr<Speaker> OpenSpeaker(std::function<void()> bell) {
  return std::make_unique<LazySpeaker>(std::move(bell));
}

}  // namespace platform
