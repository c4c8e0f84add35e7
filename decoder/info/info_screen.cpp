// The info screen from start to end: the blinking request, the animation on
// the timer tick with the sound repeating, and the clean-up.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "decoder/frame/frame.h"
#include "decoder/info/detail/info_screen.h"
#include "decoder/info/info.h"

namespace decoder {

namespace {

using namespace info;

constexpr int kBlinks = 10;
constexpr int kTicksPerBlink = 5;
constexpr uint8_t kBlue = 1;
constexpr uint8_t kCyan = 3;
constexpr uint8_t kPollEvery = 32;
constexpr uint16_t kTicksPerVoice = 65;  // the sound restarts after this many ticks
// One pass of the main loop waits this long: the keyboard is polled every
// 32 ms and the processor is left to the animation.
constexpr std::chrono::milliseconds kPassDelay{1};

void LoadRegisters(platform::TextScreen& screen, const RegisterTable& table) {
  screen.SetColourRegisters(0, table);
}

void BlinkingRequest(Decoder& d) {
  platform::TextScreen& screen = d.Host.screen;
  // Where a window can be made bigger, this is the moment to ask.
  screen.AskForWindow(80, 50);
  for (int n = 1; n <= kBlinks; ++n) {
    screen.TextColor(n % 2 == 1 ? kBlue : kCyan);
    screen.GotoXY(1, 10);
    for (const char* text :
         {"       Please switch to full screen", "            if running windowed."}) {
      screen.Write(text);
      screen.WriteLn();
      screen.WriteLn();
    }
    for (int i = 0; i < kTicksPerBlink; ++i) WaitTick(d);
  }
}

// The sound card, its buffer, and the sound in it.
struct Card {
  platform::SoundOut* out = nullptr;  // null: no card
  std::vector<uint8_t> buffer;

  void PlayVoice() const {
    if (const std::optional<Voice> v = ReadVoice(buffer)) out->Play(v->samples, v->rate_hz);
  }
};

// InfoTick's place on the timer tick, and the handler that was there before,
// which InfoTick calls on. The lock keeps a tick that comes at once from
// seeing the previous handler half set.
class TickHook {
 public:
  explicit TickHook(platform::TickSource& ticks) : ticks_(ticks) {}
  void Install(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    previous_ = ticks_.InstallHandler(std::move(handler));
  }
  void CallPrevious() {
    std::lock_guard lock(mutex_);
    if (previous_) previous_();
  }
  // Puts the previous handler back; a tick that is running ends first.
  void Remove() {
    std::function<void()> previous;
    {
      std::lock_guard lock(mutex_);
      previous = previous_;
    }
    ticks_.InstallHandler(std::move(previous));
  }

 private:
  platform::TickSource& ticks_;
  std::mutex mutex_;
  std::function<void()> previous_;
};

// Reads every waiting key; the last one is the one that acts.
void PollKeys(platform::Keyboard& keyboard, Animation& a, uint8_t& last_read) {
  while (keyboard.KeyPressed()) {
    uint8_t k = keyboard.ReadKey();
    if (k == platform::key::kExtended) k = keyboard.ReadKey();
    a.last_key.store(k);
    last_read = k;
  }
}

void PlainNotice(Decoder& d) {
  for (const std::string& line : NoticeText()) d.Host.plain->WriteLine(line);
}

}  // namespace

void ShowInfoScreen(Decoder& d) {
  if (d.Host.plain != nullptr) {
    PlainNotice(d);
    return;
  }
  platform::TextScreen& screen = d.Host.screen;
  const platform::TextMode remembered = screen.mode();
  StartTimer(d);
  screen.SetMode(platform::TextMode::k40x25);
  SetCursorShape(d, kHideCursor);
  LoadRegisters(screen, SixteenColourSet());
  BlinkingRequest(d);

  auto a = std::make_unique<Animation>();
  screen.SetMode(platform::TextMode::k80x50);
  SetCursorShape(d, kHideCursor);
  screen.TextColor(0);
  screen.TextBackground(0);
  a->notice_line = 0;
  ShowNoticeLine(screen, *a);

  Card card;
  if (d.Host.sound != nullptr && d.Host.sound->Open()) card.out = d.Host.sound;
  if (card.out != nullptr) {
    const std::span<const uint8_t> voice = StoredVoice();
    card.buffer.assign(voice.begin(), voice.end());
    card.out->SpeakerOn(true);
  } else {
    AlertSound(d);
  }
  auto picture = std::make_unique<CellPicture>(BuildCellPicture(ExpandPicture(StoredPicture())));
  LoadRegisters(screen, BlueRamp());

  a->motion = Motion{};
  if (card.out != nullptr) card.PlayVoice();

  a->last_key.store(kNoKey);
  a->tick_counter.store(0);
  TickHook hook(d.Host.ticks);
  hook.Install([&screen, &picture = *picture, &a = *a, &hook] {
    // InfoTick: the frames, then the handler that was there before, then the count.
    for (int i = 0; i < kFramesPerTick; ++i) InfoFrame(screen, picture, a);
    hook.CallPrevious();
    a.tick_counter.fetch_add(1);
  });

  // Ends on the key read here, not on the shared value, which a frame may
  // already have cleared; or when the keyboard has gone (the terminal's input
  // ended), since no Escape can come then.
  uint8_t last_read = kNoKey;
  uint8_t polls = 0;
  bool ending = false;
  while (!ending) {
    if (++polls % kPollEvery == 0) {
      PollKeys(d.Host.keyboard, *a, last_read);
      ending = last_read == platform::key::kEsc || d.Host.keyboard.Ended();
    }
    if (card.out != nullptr && a->tick_counter.load() >= kTicksPerVoice) {
      a->tick_counter.store(0);
      card.PlayVoice();
    }
    if (!ending) d.Host.ticks.Delay(kPassDelay);
  }

  hook.Remove();
  LoadRegisters(screen, SixteenColourSet());
  picture.reset();
  if (card.out != nullptr) {
    card.out->SpeakerOn(false);
    card.out->Close();
    card.buffer = {};
  }
  screen.SetMode(remembered);
  SetCursorShape(d, kShowCursor);
}

}  // namespace decoder
