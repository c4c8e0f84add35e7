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
// What the stages learn of one recording.
struct Learnt {
  uint32_t rate_hz = 0;  // the WAV header's; 0 for a raw file
  Assessment assessment;
  Detector detector;
  Tape tape;
  Recovery recovery;
};

struct Brindlex {
  explicit Brindlex(platform::Host& host) : d(host) {}
  Decoder d;
  Learnt l;
};

Stages WireStages(Brindlex& b) {
  Decoder& d = b.d;
  Learnt& l = b.l;
  Stages s;
  s.StartRecording = [&l] { l = Learnt{}; };
  s.CheckSoundFormat = [&d, &l](const std::string& name) {
    l.rate_hz = CheckSoundFormat(d, name);
    d.events.rate_hz = l.rate_hz;
    return l.rate_hz;
  };
  s.AssessSound = [&d, &l] { l.assessment = AssessSound(d); };
  // With -A the bits come from recovery's source instead of the detector.
  s.DeriveThresholds = [&d, &l] {
    StartDetector(l.detector, l.assessment);
    if (d.settings.Recover) l.recovery = StartRecovery(d, l.rate_hz, l.assessment);
  };
  s.FindSync = [&d, &l](SyncType type) {
    return l.recovery ? RecoverSync(d, *l.recovery, static_cast<uint8_t>(type))
                      : FindSync(d, l.detector, type);
  };
  s.ReadHeader = [&d, &l] {
    return l.recovery ? RecoverHeader(d, *l.recovery, l.tape) : ReadHeader(d, l.detector, l.tape);
  };
  s.DecodeSegment = [&d, &l] {
    return l.recovery ? RecoverSegment(d, *l.recovery, l.tape)
                      : DecodeSegment(d, l.detector, l.tape);
  };
  s.NameImageFile = [&d] { return NameImageFile(d); };
  s.LastHeader = [&l] { return l.tape.TapeHeader; };
  s.ExpandSegment = [&d](uint8_t segment, uint32_t& crc) { return ExpandSegment(d, segment, crc); };
  s.CheckImageCrc = [&d](uint32_t crc) { return CheckImageCrc(d, crc); };
  s.ShowInfoScreen = [&d] { ShowInfoScreen(d); };
  return s;
}

}  // namespace

int RunBrindlex(platform::Host& host, const std::vector<std::string>& args) {
  Brindlex b(host);
  return RunDecoder(b.d, WireStages(b), args);
}

}  // namespace decoder
