// The host of a real run.
#include <unistd.h>

#include "platform/host.h"
#include "platform/terminal.h"

namespace platform {

struct ProgramHost::Parts {
  TextScreen screen;
  RealTicks ticks;
  std::unique_ptr<Terminal> terminal;
  NoKeyboard no_keys;
  StdioConsole console;
  std::unique_ptr<Speaker> speaker;
  std::unique_ptr<SoundOut> sound;
};

ProgramHost::ProgramHost() {
  ClaimStandardStreams();  // before anything opens a file
  parts_ = std::make_unique<Parts>();
  Parts& p = *parts_;
  const bool terminal = Terminal::Available();
  // The alert calls the user back to the keyboard: with none (standard input
  // is a file or a pipe) there is nobody to call, and the sound card stays
  // closed.
  if (terminal) {
    p.speaker = OpenSpeaker([&p] { p.terminal->Bell(); });
  } else if (!isatty(STDIN_FILENO)) {
    p.speaker = std::make_unique<SilentSpeaker>();
  } else if (isatty(STDERR_FILENO)) {
    p.speaker =
        OpenSpeaker([] { [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, "\a", 1); });
  } else {
    p.speaker = OpenSpeaker({});
  }
  if (terminal) {
    p.terminal = std::make_unique<Terminal>(p.screen);
    p.sound = OpenSoundOut();
    host_.reset(
        new Host{p.screen, p.terminal->keyboard(), p.ticks, *p.speaker, nullptr, p.sound.get()});
  } else {
    host_.reset(new Host{p.screen, p.no_keys, p.ticks, *p.speaker, &p.console});
  }
}

ProgramHost::~ProgramHost() {
  Close();
}

void ProgramHost::Close() {
  if (parts_->terminal) parts_->terminal->Close();
}

}  // namespace platform
