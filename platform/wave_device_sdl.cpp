// The wave device over SDL2 audio: playback from the sound held, capture
// into blocks of memory, the mode polled from the user-interface thread.
#include <SDL.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/detail/wave_sound.h"
#include "platform/wave_device.h"

namespace platform {

namespace {

constexpr int kBufferFrames = 1024;
// Captured samples are kept in blocks of this many, so that a long recording
// never moves what it has already captured.
constexpr size_t kBlockSamples = 1 << 16;

// Where a playback is: still playing, past the end (silence queued), or done
// (a whole buffer of silence has gone out).
enum class PlayState { kPlaying = 0, kPastEnd = 1, kDone = 2 };

detail::Sound EmptyRecording() {
  detail::Sound s;
  s.rate_hz = kRecordingRateHz;
  s.bits = kRecordingBits;
  s.channels = kRecordingChannels;
  return s;
}

std::string SdlReason() {
  const char* reason = SDL_GetError();
  return reason != nullptr && *reason != '\0' ? reason : "no reason given";
}

// The default output or capture device in the format given; SDL converts
// from and to what the card itself uses.
SDL_AudioDeviceID OpenDevice(bool capture, uint32_t rate_hz, SDL_AudioFormat format,
                             uint16_t channels, SDL_AudioCallback callback, void* userdata) {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate_hz);
  want.format = format;
  want.channels = static_cast<Uint8>(channels);
  want.samples = kBufferFrames;
  want.callback = callback;
  want.userdata = userdata;
  SDL_AudioSpec have{};
  return SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, &have, 0);
}

}  // namespace

struct WaveDevice::State {
  WaveDeviceType type = WaveDeviceType::kWaveAudio;
  std::string file_name;
  uint64_t start_frame = 0;
  bool sdl_ready = false;
  bool open = false;
  int mode = wave_mode::kNotReady;
  std::string error;
  detail::Sound sound = EmptyRecording();
  bool unsaved = false;  // sound is a recording not yet saved

  // Playback: the audio thread reads sound.bytes, which stays unchanged while
  // the output device is open.
  SDL_AudioDeviceID output = 0;
  size_t play_at = 0;  // audio thread only
  uint8_t silence = 0;
  std::atomic<PlayState> play_state{PlayState::kPlaying};

  // Capture.
  SDL_AudioDeviceID input = 0;
  std::mutex blocks_mutex;
  std::vector<std::vector<int16_t>> blocks;
  std::atomic<uint64_t> captured{0};
  std::atomic<int> peak{0};
  std::atomic<bool> clipped{false};

  static void Fill(void* self, Uint8* stream, int len) {
    static_cast<State*>(self)->FillOutput(stream, static_cast<size_t>(len));
  }
  static void Take(void* self, Uint8* stream, int len) {
    static_cast<State*>(self)->TakeInput(reinterpret_cast<const int16_t*>(stream),
                                         static_cast<size_t>(len) / sizeof(int16_t));
  }

  void FillOutput(Uint8* out, size_t len) {
    const size_t left = sound.bytes.size() - std::min(play_at, sound.bytes.size());
    const size_t n = std::min(left, len);
    if (n > 0) std::memcpy(out, sound.bytes.data() + play_at, n);
    std::memset(out + n, silence, len - n);
    play_at += n;
    if (n == 0) {
      play_state.store(PlayState::kDone);
    } else if (n < len) {
      play_state.store(PlayState::kPastEnd);
    }
  }

  void TakeInput(const int16_t* samples, size_t count) {
    int loudest = 0;
    bool full_scale = false;
    for (size_t i = 0; i < count; ++i) {
      const int v = samples[i];
      loudest = std::max(loudest, v < 0 ? -v : v);
      full_scale = full_scale || v >= 32767 || v <= -32767;
    }
    {
      const std::lock_guard lock(blocks_mutex);
      for (size_t i = 0; i < count;) {
        if (blocks.empty() || blocks.back().size() == kBlockSamples) {
          blocks.emplace_back().reserve(kBlockSamples);
        }
        auto& block = blocks.back();
        const size_t n = std::min(count - i, kBlockSamples - block.size());
        block.insert(block.end(), samples + i, samples + i + n);
        i += n;
      }
    }
    captured.fetch_add(count);
    int seen = peak.load();
    while (loudest > seen && !peak.compare_exchange_weak(seen, loudest)) {
    }
    if (full_scale) clipped.store(true);
  }

  void StopOutput() {
    if (output != 0) SDL_CloseAudioDevice(output);
    output = 0;
  }

  // Ends a capture; what was captured becomes the sound held.
  void StopInput() {
    if (input == 0) return;
    SDL_CloseAudioDevice(input);  // waits for the audio thread
    input = 0;
    sound = EmptyRecording();
    sound.bytes.reserve(captured.load() * sizeof(int16_t));
    for (const auto& block : blocks) {
      for (const int16_t v : block) {
        sound.bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        sound.bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
      }
    }
    blocks.clear();
    unsaved = true;
  }
};

WaveDevice::WaveDevice() : s_(std::make_unique<State>()) {}

WaveDevice::~WaveDevice() {
  Close();
  if (s_->sdl_ready) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void WaveDevice::SetDeviceType(WaveDeviceType type) {
  s_->type = type;
}
WaveDeviceType WaveDevice::DeviceType() const {
  return s_->type;
}
void WaveDevice::SetFileName(const std::string& name) {
  s_->file_name = name;
}
const std::string& WaveDevice::FileName() const {
  return s_->file_name;
}
void WaveDevice::SetStartPosition(uint64_t frames) {
  s_->start_frame = frames;
}
const std::string& WaveDevice::ErrorText() const {
  return s_->error;
}

bool WaveDevice::Open() {
  Close();
  if (!s_->sdl_ready) {
    // SIGINT and SIGTERM stay the program's: SDL would turn them into quit
    // events that nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      s_->error = "The wave-audio device is not available: " + SdlReason();
      return false;
    }
    s_->sdl_ready = true;
  }
  detail::Sound sound = EmptyRecording();
  if (!s_->file_name.empty() && !detail::LoadWaveFile(s_->file_name, sound, s_->error)) {
    return false;
  }
  s_->sound = std::move(sound);
  s_->unsaved = false;
  s_->open = true;
  s_->mode = wave_mode::kStopped;
  return true;
}

void WaveDevice::Close() {
  Stop();
  s_->open = false;
  s_->mode = wave_mode::kNotReady;
}

bool WaveDevice::Play() {
  if (!s_->open) return true;  // refused, as a closed device refuses
  Stop();
  const size_t frame = s_->sound.FrameBytes();
  const size_t from = static_cast<size_t>(s_->start_frame) * frame;
  if (from >= s_->sound.bytes.size()) return true;  // nothing to play
  s_->play_at = from;
  s_->silence = s_->sound.bits == 8 ? 0x80 : 0;
  s_->play_state.store(PlayState::kPlaying);
  s_->output = OpenDevice(false, s_->sound.rate_hz, s_->sound.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB,
                          s_->sound.channels, &State::Fill, s_.get());
  if (s_->output == 0) {
    s_->error = "The sound cannot be played: " + SdlReason();
    return false;
  }
  SDL_PauseAudioDevice(s_->output, 0);
  s_->mode = wave_mode::kPlaying;
  return true;
}

bool WaveDevice::StartRecording() {
  if (!s_->open) {
    s_->error = "The wave-audio device is not open.";
    return false;
  }
  Stop();
  s_->blocks.clear();
  s_->captured.store(0);
  s_->peak.store(0);
  s_->clipped.store(false);
  s_->input =
      OpenDevice(true, kRecordingRateHz, AUDIO_S16SYS, kRecordingChannels, &State::Take, s_.get());
  if (s_->input == 0) {
    s_->error = "The recording cannot start: " + SdlReason();
    return false;
  }
  SDL_PauseAudioDevice(s_->input, 0);
  s_->mode = wave_mode::kRecording;
  return true;
}

void WaveDevice::Stop() {
  s_->StopOutput();
  s_->StopInput();
  if (s_->open) s_->mode = wave_mode::kStopped;
}

bool WaveDevice::Save() {
  if (s_->mode == wave_mode::kRecording) Stop();
  if (!detail::SaveWaveFile(s_->file_name, s_->sound, s_->error)) return false;
  s_->unsaved = false;
  return true;
}

bool WaveDevice::HoldsUnsavedRecording() const {
  return s_->unsaved;
}

int WaveDevice::Mode() {
  if (s_->mode == wave_mode::kPlaying && s_->play_state.load() == PlayState::kDone) {
    s_->StopOutput();
    s_->mode = wave_mode::kStopped;
  }
  return s_->mode;
}

InputLevel WaveDevice::TakeInputLevel() {
  return InputLevel{s_->peak.exchange(0), s_->clipped.exchange(false)};
}

uint64_t WaveDevice::Frames() const {
  if (s_->input != 0) return s_->captured.load();
  const size_t frame = s_->sound.FrameBytes();
  return frame == 0 ? 0 : s_->sound.bytes.size() / frame;
}

}  // namespace platform
