// Wires the decoding stages into the driver.
#include "decoder/brindlex.h"

#include "decoder/frame/frame.h"
#include "decoder/info/info.h"
#include "decoder/recovery/recovery.h"
#include "decoder/signal/signal.h"
#include "decoder/takes/takes.h"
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
  recovery::Recovery recovery;
};

struct Brindlex {
  explicit Brindlex(platform::Host& host) : d(host) {}
  Decoder d;
  Learnt l;
  // -M: the readings of the disks no take has proved yet, over the takes.
  std::vector<takes::TakenDisk> taken;
};

// Where the disk stands on the tape among those the takes met, from 1.
int DiskNumber(const Decoder& d) {
  for (size_t i = 0; i < d.TakenDisks.size(); ++i) {
    if (d.TakenDisks[i].Id == d.Run.CurrentDisk) return static_cast<int>(i) + 1;
  }
  return d.Run.DisksBegun;
}

// With -M a segment read is kept beside the other takes' readings of the
// disk; a disk that fails is tried again from all of them.
bool RecoverMergedSegment(Brindlex& b) {
  Decoder& d = b.d;
  recovery::RecoveryState& r = *b.l.recovery;
  const bool decoded = recovery::RecoverSegment(d, r, b.l.tape);
  if (!d.Settings.MergeTakes || d.Run.ImageIsScratch || d.Run.StopRequested) return decoded;
  takes::KeepReadings(b.taken, d.Take, d.Run.CurrentDisk, recovery::DiskReadings(r));
  if (decoded || d.Run.ErrorText != kFailedChecksum) return decoded;
  return takes::ProveFromTakes(d, r, b.taken, d.Take, d.Run.CurrentDisk, DiskNumber(d)) ||
         takes::ReadFromOtherTake(d, r, b.taken, d.Take, d.Run.CurrentDisk, b.l.tape.SegmentSize);
}

Stages WireStages(Brindlex& b) {
  Decoder& d = b.d;
  Learnt& l = b.l;
  Stages s;
  s.StartRecording = [&l] { l = Learnt{}; };
  s.CheckSoundFormat = [&d, &l](const std::string& name) {
    l.rate_hz = CheckSoundFormat(d, name);
    d.Events.rate_hz = l.rate_hz;
    return l.rate_hz;
  };
  s.AssessSound = [&d, &l] { l.assessment = AssessSound(d); };
  // With -A the bits come from recovery's source instead of the detector.
  s.DeriveThresholds = [&d, &l] {
    StartDetector(l.detector, l.assessment);
    if (d.Settings.Recover) l.recovery = recovery::StartRecovery(d, l.rate_hz, l.assessment);
  };
  s.FindSync = [&d, &l](SyncType type) {
    return l.recovery ? recovery::RecoverSync(d, *l.recovery, type) : FindSync(d, l.detector, type);
  };
  s.ReadHeader = [&d, &l] {
    return l.recovery ? recovery::RecoverHeader(d, *l.recovery, l.tape)
                      : ReadHeader(d, l.detector, l.tape);
  };
  s.DecodeSegment = [&b, &d, &l] {
    return l.recovery ? RecoverMergedSegment(b) : DecodeSegment(d, l.detector, l.tape);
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
