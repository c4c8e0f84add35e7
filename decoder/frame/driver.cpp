// The program body: start-up, the settings summary, one pass of the main loop
// per tape segment, and the end of run.
#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr size_t kSegmentBufferSize = 65535;

bool IsWaveName(const std::string& name) {
  const std::string upper = UpperText(name);
  return upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "WAV") == 0;
}

void ReportSettings(Decoder& d) {
  const Settings& s = d.settings;
  ReportLine(d, "Using volume treshold: " + NumberText(s.VolumeThreshold));
  if (s.VolumeThreshold != 0)
    ReportLine(d, "If loading persistently fails, try volume treshold 0.");
  if (s.Recover) {
    ReportLine(d, s.ThresholdGiven ? "Recovery mode (-A): it chooses its own threshold, not -T"
                                   : "Recovery mode (-A): damaged recordings are repaired");
  }
  if (!s.ImageName.empty() && !s.NameFromLabel) ReportLine(d, "Using D64 name " + s.ImageName);
  ReportLine(d, "Current (save) directory:" + platform::CurrentDirectory());
  ReportLine(d, s.LongNames
                    ? "Using long (Windows 95/98) filenames"
                    : "Using short (DOS) filenames (use the -95 option for long WIN95 names)");
  if (s.NameFromLabel) ReportLine(d, "Naming D64 images using disk names");
  if (s.OverwriteImages) ReportLine(d, "Overwriting existing D64 files");
  if (d.out.LogOpen) ReportLine(d, "Output recorded to log: " + s.LogName);
}

void CloseImage(Decoder& d) {
  if (d.run.ImageFileOpen) d.run.ImageFile.Close();
  d.run.ImageFileOpen = false;
}

// The reader serves one file at a time: the sound file is closed while the
// finished image is read back, then reopened where decoding left it.
// Returns false when the sound file cannot be opened again.
bool CheckFinishedImage(Decoder& d, const Stages& stages) {
  Reader& r = d.reader;
  const int64_t resume_at = r.position - r.BytesLeft;  // the next byte not yet delivered
  const int64_t bytes_read = r.BytesRead;
  CloseReader(r);
  stages.CheckImageCrc(d.run.OriginalCrc);
  if (!OpenReader(r, d.settings.SoundFileName)) return false;
  SeekSound(r, resume_at);
  r.BytesRead = bytes_read;
  return true;
}

enum class Pass : uint8_t { kGoOn, kEndProgram };

// One pass: the next segment of a disk, from its sync mark to its expansion.
Pass DecodeNextSegment(Decoder& d, const Stages& stages) {
  RunState& run = d.run;
  if (run.SegmentCounter == 0) {
    ReportLine(d, "Seeking for disk image file...");
    run.ImageByteCount = 0;
  }
  run.SyncSeen = false;
  if (!stages.FindSync(2)) {
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  run.SyncSeen = false;
  if (!stages.ReadHeader()) {
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  if (!stages.FindSync(0)) {
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  if (!stages.DecodeSegment()) {
    ReportLine(d, "Decoding error: " + run.ErrorText);
    run.SegmentCounter = 0;
    if (!run.StopRequested && !d.reader.SoundEnded)
      ReportLine(d, "Skipping to the next disk image");
    ReportLine(d, "");
    return Pass::kGoOn;
  }
  ReportLine(d, "Segment " + NumberText(run.SegmentCounter + 1) + " decoded succesfully.");
  if (run.SegmentCounter == 0 && !stages.NameImageFile()) run.StopRequested = true;
  if (run.StopRequested) {
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  switch (stages.ExpandSegment(run.SegmentCounter, run.OriginalCrc)) {
    case 1:
      CloseImage(d);
      ReportLine(d, "All Segments Decoded");
      ReportLine(d, "Checking disk image checksum...");
      if (!CheckFinishedImage(d, stages)) return Pass::kEndProgram;
      d.settings.ImageName.clear();
      d.settings.DefaultImageName = "givename.d64";
      ++run.SegmentCounter;
      ++run.DiskCount;  // whatever the check said
      break;
    case 2:
      ReportLine(d, "Seeking for the next segment...");
      ++run.SegmentCounter;
      break;
    default:
      run.ErrorText = "Decompression error";
      ReportLine(d, run.ErrorText);
      run.StopRequested = true;
      break;
  }
  return Pass::kGoOn;
}

void EndOfRun(Decoder& d) {
  CloseImage(d);
  ReportLine(d, NumberText(d.run.DiskCount) + " Disk Images extracted");
  ReportLine(d, "Press enter to exit.");
  if (d.reader.SoundEnded) AlertSound(d);
  ReadTextLine(d);
  SetCursorShape(d, kShowCursor);
  if (d.out.LogOpen) d.out.LogFile.Close();
  d.out.LogOpen = false;
  d.run.SegmentBuffer = {};
  d.host.screen.SetMode(d.host.screen.mode());
}

}  // namespace

int RunDecoder(Decoder& d, const Stages& stages, const std::vector<std::string>& args) {
  Settings& s = d.settings;
  RunState& run = d.run;
  s.LogName = kNoLog;
  switch (ParseCommandLine(d, args)) {
    case CommandLine::kEnd:
      return 0;
    case CommandLine::kShowInfo: {
      const platform::TextMode mode = d.host.screen.mode();
      stages.ShowInfoScreen();
      d.host.screen.SetMode(mode);
      return 0;
    }
    case CommandLine::kDecode:
      break;
  }
  run.SegmentBuffer.assign(kSegmentBufferSize, 0);
  if (s.LogName != kNoLog) {
    if (NamesSoundFile(d, s.LogName) ||
        CreateOutputFile(d.out.LogFile, true, s.LogName, s.LongNames) != platform::dos::kOk) {
      ConsoleLine(d, "Error: Could not create log file");
      return 0;
    }
    d.out.LogOpen = true;
  }
  SetupScreen(d);
  run.StopRequested = false;
  SetCursorShape(d, kHideCursor);

  if (!OpenReader(d.reader, s.SoundFileName)) {
    run.StopRequested = true;
    run.ErrorText = "sound file not found.";
    ReportLine(d, "Loading was unsuccessful.");
    ReportLine(d, "Error: " + run.ErrorText);
    EndOfRun(d);
    return 0;
  }
  ReportLine(d, s.SoundFileName);
  if (IsWaveName(s.SoundFileName) && stages.CheckSoundFormat(s.SoundFileName) == 0) return 0;
  d.out.SoundFileSize = d.reader.ReaderFileSize;
  if (!s.ThresholdGiven) s.VolumeThreshold = 0;
  stages.AssessSound();
  ReportSettings(d);
  stages.DeriveThresholds();
  ReportLine(d, "Press Q to quit anytime.");
  SeekSound(d.reader, 0);  // decoding starts at byte 0, header bytes included
  run.SamplePosition = 0;
  ReportLine(d, "Processing file: " + s.SoundFileName);
  run.SegmentCounter = 0;
  run.StopRequested = false;
  d.reader.BytesRead = 0;

  while (!run.StopRequested && !d.reader.SoundEnded) {
    if (DecodeNextSegment(d, stages) == Pass::kEndProgram) return 0;
    if (run.SegmentCounter >= 3) {  // a disk is done, or given up with its third segment
      CloseImage(d);
      run.SegmentCounter = 0;
      run.ImageByteCount = 0;
    }
  }
  EndOfRun(d);
  return 0;
}

}  // namespace decoder
