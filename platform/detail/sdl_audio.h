// SDL2's audio functions, from the library loaded at run time, for the
// host's sound outputs; and a way to call them without their complaints.
#pragma once

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform::detail {

// Runs f with standard error sent nowhere: audio back ends report missing
// cards there, which would spoil the screen.
template <typename F>
auto Quietly(F f) {
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  auto result = f();
  if (saved >= 0) {
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  if (null >= 0) close(null);
  return result;
}

// The few SDL2 audio functions the sound outputs call, from the library
// loaded at run time.
class SdlAudio {
 public:
  bool Load() {
    handle_ = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    return handle_ != nullptr && Find(SetHint, "SDL_SetHint") &&
           Find(InitSubSystem, "SDL_InitSubSystem") && Find(QuitSubSystem, "SDL_QuitSubSystem") &&
           Find(OpenAudioDevice, "SDL_OpenAudioDevice") &&
           Find(CloseAudioDevice, "SDL_CloseAudioDevice") &&
           Find(PauseAudioDevice, "SDL_PauseAudioDevice");
  }
  ~SdlAudio() {
    if (handle_ != nullptr) dlclose(handle_);
  }

  // Starts SDL's audio and opens the default output for mono 16-bit samples
  // at rate_hz, filled by fill; 0 (and SDL's audio stopped again) when
  // there is none. The device starts paused.
  SDL_AudioDeviceID OpenMonoOutput(int rate_hz, uint16_t buffer_samples, SDL_AudioCallback fill,
                                   void* userdata, SDL_AudioSpec& got) {
    // SIGINT and SIGTERM stay the program's: SDL would turn them into quit
    // events that nobody reads, where no handler of ours is installed yet.
    SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (Quietly([&] { return InitSubSystem(SDL_INIT_AUDIO); }) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = rate_hz;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffer_samples;
    want.callback = fill;
    want.userdata = userdata;
    const SDL_AudioDeviceID device =
        Quietly([&] { return OpenAudioDevice(nullptr, 0, &want, &got, 0); });
    if (device == 0) QuitSubSystem(SDL_INIT_AUDIO);
    return device;
  }
  // Closes what OpenMonoOutput opened.
  void CloseOutput(SDL_AudioDeviceID device) {
    CloseAudioDevice(device);
    QuitSubSystem(SDL_INIT_AUDIO);
  }

  decltype(&SDL_SetHint) SetHint = nullptr;
  decltype(&SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice = nullptr;

 private:
  template <typename Function>
  bool Find(Function& f, const char* name) {
    f = reinterpret_cast<Function>(dlsym(handle_, name));
    return f != nullptr;
  }
  void* handle_ = nullptr;
};

}  // namespace platform::detail
