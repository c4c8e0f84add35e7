// The wave-audio device of the desktop front end: one sound at a time, played
// from or recorded into memory through the sound card, read from and saved to
// WAV files. The device is polled for its mode, as a media player is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// The device's modes as the media player reports them.
namespace wave_mode {
constexpr int kNotReady = 0;
constexpr int kStopped = 1;
constexpr int kPlaying = 2;
constexpr int kRecording = 3;
constexpr int kSeeking = 4;
constexpr int kPaused = 5;
constexpr int kOpen = 6;
}  // namespace wave_mode

// What the device opens a file as: always wave audio, or chosen by the
// file's type (which for the files it can play is wave audio too).
enum class WaveDeviceType { kWaveAudio = 0, kAutoSelect = 1 };

// The loudest input sample since the last look, and whether any sample was at
// full scale.
struct InputLevel {
  int peak = 0;  // 0 to 32768
  bool clipped = false;
};

// Recordings are made in this format.
constexpr uint32_t kRecordingRateHz = 44100;
constexpr uint16_t kRecordingBits = 16;
constexpr uint16_t kRecordingChannels = 1;

class WaveDevice {
 public:
  // The device over SDL2 audio, with the driver the environment selects
  // (SDL_AUDIODRIVER). Nothing is opened until Open.
  WaveDevice();
  ~WaveDevice();
  WaveDevice(const WaveDevice&) = delete;
  WaveDevice& operator=(const WaveDevice&) = delete;

  void SetDeviceType(WaveDeviceType type);
  WaveDeviceType DeviceType() const;
  void SetFileName(const std::string& name);
  const std::string& FileName() const;
  // Where the next play or recording starts, in frames.
  void SetStartPosition(uint64_t frames);

  // Each operation that can fail returns false and leaves its reason in
  // ErrorText.

  // Opens the device, closing it first; with a file name, the file's sound
  // is loaded, else the device holds a new, empty sound.
  bool Open();
  void Close();
  // Starts playing the sound held from the start position; returns at once.
  // A device that is not open, or a sound with nothing in it, is not played
  // and not an error.
  bool Play();
  // Starts recording from the sound card's input; returns at once. The
  // capture device is opened here, so nothing is heard before.
  bool StartRecording();
  void Stop();
  // Writes the sound held to the file name as a WAV file. The file is
  // written under a temporary name in the same directory and then renamed
  // over the old one, so a failed save leaves an existing file as it was.
  bool Save();
  // Whether the sound held is a recording that has not been saved yet (the
  // last save failed, or none was made): opening or recording again would
  // lose it.
  bool HoldsUnsavedRecording() const;

  int Mode();
  const std::string& ErrorText() const;
  // The input level since the last call, while recording.
  InputLevel TakeInputLevel();
  // Frames of the sound held (while recording: so far).
  uint64_t Frames() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace platform
