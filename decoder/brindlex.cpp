// Wires the decoding stages into the driver.
#include "decoder/brindlex.h"

#include "decoder/frame/frame.h"
#include "decoder/info/info.h"
#include "decoder/signal/signal.h"
#include "decoder/tape/tape.h"

namespace decoder {

namespace {

// The stages' own state beside the frame's: what the assessment found, the
// detector, the last header.
struct Brindlex {
  explicit Brindlex(platform::Host& host) : d(host) {}
  Decoder d;
  Assessment assessment;
  Detector detector;
  Tape tape;
};

Stages WireStages(Brindlex& b) {
  Decoder& d = b.d;
  Stages s;
  s.CheckSoundFormat = [&d](const std::string& name) { return CheckSoundFormat(d, name); };
  s.AssessSound = [&b] { b.assessment = AssessSound(b.d); };
  s.DeriveThresholds = [&b] { StartDetector(b.detector, b.assessment); };
  s.FindSync = [&b](uint8_t type) { return FindSync(b.d, b.detector, type); };
  s.ReadHeader = [&b] { return ReadHeader(b.d, b.detector, b.tape); };
  s.DecodeSegment = [&b] { return DecodeSegment(b.d, b.detector, b.tape); };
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
