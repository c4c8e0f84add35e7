// Wires the decoding stages into the driver.
#include "decoder/brindlex.h"

#include "decoder/frame/frame.h"
#include "decoder/info/info.h"
#include "decoder/recovery/recovery.h"
#include "decoder/signal/signal.h"
#include "decoder/tape/tape.h"

namespace decoder {

namespace {

// The stages' own state beside the frame's: what the assessment found, the
// detector, the last header, and with -A recovery's source of bits.
struct Brindlex {
  explicit Brindlex(platform::Host& host) : d(host) {}
  Decoder d;
  uint32_t rate_hz = 0;  // the WAV header's; 0 for a raw file
  Assessment assessment;
  Detector detector;
  Tape tape;
  Recovery recovery;
};

Stages WireStages(Brindlex& b) {
  Decoder& d = b.d;
  Stages s;
  s.CheckSoundFormat = [&b](const std::string& name) {
    return b.rate_hz = CheckSoundFormat(b.d, name);
  };
  s.AssessSound = [&b] { b.assessment = AssessSound(b.d); };
  // With -A the bits come from recovery's source instead of the detector.
  s.DeriveThresholds = [&b] {
    StartDetector(b.detector, b.assessment);
    if (b.d.settings.Recover) b.recovery = StartRecovery(b.d, b.rate_hz, b.assessment);
  };
  s.FindSync = [&b](uint8_t type) {
    return b.recovery ? RecoverSync(b.d, *b.recovery, type) : FindSync(b.d, b.detector, type);
  };
  s.ReadHeader = [&b] {
    return b.recovery ? RecoverHeader(b.d, *b.recovery, b.tape)
                      : ReadHeader(b.d, b.detector, b.tape);
  };
  s.DecodeSegment = [&b] {
    return b.recovery ? RecoverSegment(b.d, *b.recovery, b.tape)
                      : DecodeSegment(b.d, b.detector, b.tape);
  };
  s.NameImageFile = [&d] { return NameImageFile(d); };
  s.ExpandSegment = [&d](uint8_t segment, uint32_t& crc) { return ExpandSegment(d, segment, crc); };
  s.CheckImageCrc = [&d](uint32_t crc) { CheckImageCrc(d, crc); };
  s.ShowInfoScreen = [&d] { ShowInfoScreen(d); };
  return s;
}

}  // namespace

int RunBrindlex(platform::Host& host, const std::vector<std::string>& args) {
  Brindlex b(host);
  return RunDecoder(b.d, WireStages(b), args);
}

}  // namespace decoder
