// The program body: start-up, then for each recording the settings summary,
// one pass of the main loop per tape segment, and the end of run.
#include <algorithm>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

constexpr size_t kSegmentBufferSize = 65535;

bool IsWaveName(const std::string& name) {
  const std::string upper = UpperText(name);
  return upper.size() >= 3 && upper.compare(upper.size() - 3, 3, "WAV") == 0;
}

// Standard input is a WAV unless -raw says otherwise, as a name ending in WAV.
bool HasWaveHeader(const Settings& s) {
  return !s.RawSamples && (IsStandardInput(s.SoundFileName) || IsWaveName(s.SoundFileName));
}

// The recording as the report lines name it.
std::string RecordingTitle(const Settings& s) {
  return IsStandardInput(s.SoundFileName) ? "standard input" : s.SoundFileName;
}

void ReportSettings(Decoder& d) {
  const Settings& s = d.Settings;
  // "treshold" is the old program's spelling: logs and the scripts that read
  // them expect it as it stands.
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
  if (d.Out.LogOpen) ReportLine(d, "Output recorded to log: " + s.LogName);
}

// The reader serves one file at a time: the sound file is closed while the
// finished image is read back, then reopened where decoding left it.
// Returns false when the sound file cannot be opened again.
bool CheckFinishedImage(Decoder& d, const Stages& stages) {
  Reader& r = d.Reader;
  const ReaderMark resume_at = Mark(r);
  const std::optional<SampleConversion> conversion = r.Conversion;
  CloseReader(r);
  if (stages.CheckImageCrc(d.Run.OriginalCrc)) ++d.Run.DisksProved;
  if (!OpenReader(r, d.Settings.SoundFileName)) return false;
  if (conversion) ConvertSamples(r, *conversion);
  Return(r, resume_at);
  return true;
}

enum class Pass : uint8_t { kGoOn, kEndProgram };

// One pass: the next segment of a disk, from its sync mark to its expansion.
Pass DecodeNextSegment(Decoder& d, const Stages& stages) {
  RunState& run = d.Run;
  if (run.SegmentCounter == 0) {
    ReportLine(d, "Seeking for disk image file...");
    run.ImageByteCount = 0;
    run.SegmentSources = {};
    run.SegmentRepairs = {};
  }
  run.SyncSeen = false;
  if (!stages.FindSync(SyncType::kHeader)) {
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  // From here on a block of the tape has been found: a failure is a disk
  // that was not extracted.
  run.SyncSeen = false;
  events::BlockFound(d.Events, run.SamplePosition);
  if (!stages.ReadHeader() || !stages.FindSync(SyncType::kData)) {
    ++run.BlockErrors;
    if (run.SegmentCounter == 0) {
      run.UnreadSinceLastMet = true;
      events::BlockFailed(d.Events, run.ErrorText);
    } else {
      events::SegmentFailed(d.Events, run.SegmentCounter + 1, run.ErrorText);
    }
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  if (d.Settings.MergeTakes && run.SegmentCounter == 0) {
    // A disk read again after one proved from an earlier take failed.
    if (run.ImageIsScratch) RemoveTemporaryImage(d);
    ProvedInEarlierTake(d, stages.LastHeader());
  }
  if (!stages.DecodeSegment()) {
    if (run.ImageIsScratch && !run.StopRequested) {
      ProvedDiskFailed(d);
      return Pass::kGoOn;
    }
    ++run.BlockErrors;
    events::SegmentFailed(d.Events, run.SegmentCounter + 1, "Decoding error: " + run.ErrorText);
    ReportLine(d, "Decoding error: " + run.ErrorText);
    run.SegmentCounter = 0;
    if (!run.StopRequested && !d.Reader.SoundEnded)
      ReportLine(d, "Skipping to the next disk image");
    ReportLine(d, "");
    return Pass::kGoOn;
  }
  // "succesfully" is the old program's spelling, kept for the logs that are
  // read for this line.
  ReportLine(d, "Segment " + NumberText(run.SegmentCounter + 1) + " decoded succesfully.");
  events::SegmentRead(d.Events, run.SegmentCounter + 1);
  if (run.SegmentCounter == 0) {
    ++run.DisksBegun;
    if (!(run.ImageIsScratch ? OpenScratchImage(d) : stages.NameImageFile())) {
      run.StopRequested = true;
      events::ImageFailed(d.Events, d.Settings.ImageName, run.ErrorText);
    }
  }
  if (run.StopRequested) {
    ReportLine(d, run.ErrorText);
    return Pass::kGoOn;
  }
  switch (stages.ExpandSegment(run.SegmentCounter, run.OriginalCrc)) {
    case Expansion::kImageComplete: {
      CloseImage(d);
      ReportLine(d, "All Segments Decoded");
      ReportLine(d, "Checking disk image checksum...");
      const uint16_t proved_before = run.DisksProved;
      const bool scratch = run.ImageIsScratch;
      if (!CheckFinishedImage(d, stages)) return Pass::kEndProgram;
      if (!scratch) RememberImage(d, d.Settings.ImageName);
      if (d.Settings.MergeTakes) DiskChecked(d, run.DisksProved > proved_before);
      d.Settings.ImageName.clear();
      d.Settings.DefaultImageName = "givename.d64";
      // The disk is done, with however many segments: the next pass seeks a
      // new one, whose first segment is then not out of sequence.
      run.SegmentCounter = kSegmentsPerDisk;
      if (!scratch) ++run.DiskCount;  // whatever the check said
      break;
    }
    case Expansion::kMoreSegments:
      ReportLine(d, "Seeking for the next segment...");
      ++run.SegmentCounter;
      break;
    case Expansion::kTooLong:
      run.ErrorText = "Decompression error";
      events::ImageFailed(d.Events, d.Settings.ImageName, run.ErrorText);
      ReportLine(d, run.ErrorText);
      run.StopRequested = true;
      break;
  }
  return Pass::kGoOn;
}

// Esc or Q typed while the decoder waits for the recording to go on.
bool InterruptWhileWaiting(Decoder& d) {
  platform::Keyboard& keyboard = d.Host.keyboard;
  while (keyboard.KeyPressed()) {
    const uint8_t key = keyboard.ReadKey();
    if (key == platform::key::kEsc || key == 'Q' || key == 'q') {
      d.Run.StopRequested = true;
      d.Run.ErrorText = "User interrupt";
      return true;
    }
  }
  return false;
}

// Only where somebody reads the screen does the run wait at its end: in a
// pipe the question would go unseen, and nothing could answer it.
void WaitForEnter(Decoder& d) {
  if (d.Host.interactive) ReadTextLine(d);
}

void EndOfRun(Decoder& d) {
  // An image left unfinished by a stop is not kept under the temporary name.
  RemoveTemporaryImage(d);
  CloseImage(d);
  ReportLine(d, NumberText(d.Run.DiskCount) + " Disk Images extracted");
  ReportLine(d, "Press enter to exit.");
  if (d.Reader.SoundEnded) AlertSound(d);
  WaitForEnter(d);
  SetCursorShape(d, kShowCursor);
  d.Run.SegmentBuffer = {};
  // A screen nobody was asked to read to the end (its keys come from the
  // terminal while the recording comes from standard input) stays as it is,
  // to be left on the terminal when the program ends.
  if (d.Host.plain != nullptr || d.Host.interactive) d.Host.screen.SetMode(d.Host.screen.mode());
}

// A recording that ends at once, without the end of run. When another one
// follows on the screen, the screen is kept until Enter, as a program's last
// screen stays after it has ended.
int EndAtOnce(Decoder& d, bool last) {
  if (!last && d.Host.interactive) {
    ReportLine(d, "Press enter to exit.");
    WaitForEnter(d);
  }
  CloseReader(d.Reader);
  return kStatusUnusable;
}

// Every disk begun was proved, no block failed, and there was a disk.
int Verdict(const RunState& run) {
  const bool all = run.BlockErrors == 0 && run.DisksProved == run.DisksBegun;
  return all && run.DisksProved > 0 ? kStatusProved : kStatusFailed;
}

// The recording's ending event; returns its status.
int RecordingEnded(Decoder& d, int status) {
  events::RecordingEnded(d.Events, RecordingTitle(d.Settings), status, d.Run.SamplePosition);
  return status;
}

// One recording, as a run of its own would decode it.
int DecodeRecording(Decoder& d, const Stages& stages, const std::string& name, bool last) {
  Settings& s = d.Settings;
  RunState& run = d.Run;
  ChooseRecording(s, name);
  run = RunState{};
  d.Reader = Reader{};
  d.Format = SampleFormat{};
  d.Out.LineRow = 1;
  if (stages.StartRecording) stages.StartRecording();
  run.SegmentBuffer.assign(kSegmentBufferSize, 0);
  SetupScreen(d);
  run.StopRequested = false;
  SetCursorShape(d, kHideCursor);

  events::RecordingBegun(d.Events, RecordingTitle(s));
  if (!OpenReader(d.Reader, s.SoundFileName)) {
    run.StopRequested = true;
    run.ErrorText = "sound file not found.";
    if (IsStandardInput(s.SoundFileName)) {
      run.ErrorText = platform::IsTerminal(platform::Stream::kInput)
                          ? "standard input is a terminal, not a recording."
                          : "standard input cannot be kept in the current directory.";
    }
    ReportLine(d, "Loading was unsuccessful.");
    ReportLine(d, "Error: " + run.ErrorText);
    EndOfRun(d);
    return RecordingEnded(d, kStatusUnusable);
  }
  ReportLine(d, RecordingTitle(s));
  if (HasWaveHeader(s) && stages.CheckSoundFormat(s.SoundFileName) == 0) {
    return RecordingEnded(d, EndAtOnce(d, last));
  }
  // A recording that is still coming has no size yet: the bar stays at its start.
  d.Out.SoundFileSize = d.Reader.Spooled ? 0 : d.Reader.ReaderFileSize;
  if (!s.ThresholdGiven) s.VolumeThreshold = 0;
  stages.AssessSound();
  ReportSettings(d);
  stages.DeriveThresholds();
  ReportLine(d, "Press Q to quit anytime.");
  SeekSound(d.Reader, 0);  // decoding starts at byte 0, header bytes included
  run.SamplePosition = 0;
  ReportLine(d, "Processing file: " + RecordingTitle(s));
  run.SegmentCounter = 0;
  run.StopRequested = false;
  d.Reader.BytesRead = 0;
  // A recording from standard input can keep the decoder waiting: Esc or Q
  // stops it then too.
  d.Reader.GiveUp = [&d] { return InterruptWhileWaiting(d); };

  while (!run.StopRequested && !d.Reader.SoundEnded) {
    if (DecodeNextSegment(d, stages) == Pass::kEndProgram) {
      return RecordingEnded(d, EndAtOnce(d, last));
    }
    // A disk is done, or given up with its third segment.
    if (run.SegmentCounter >= kSegmentsPerDisk) {
      CloseImage(d);
      run.SegmentCounter = 0;
      run.ImageByteCount = 0;
    }
  }
  // The recording ended while a disk waited for its next segment.
  if (run.SegmentCounter > 0 && !run.StopRequested) GiveUpDisk(d, MissingSegmentText(run));
  EndOfRun(d);
  CloseReader(d.Reader);
  return RecordingEnded(d, Verdict(run));
}

// The run without its ending event.
int DecodeRun(Decoder& d, const Stages& stages, const std::vector<std::string>& args) {
  Settings& s = d.Settings;
  s.LogName = kNoLog;
  const CommandLine line = ParseCommandLine(d, args);
  d.Events.fd = s.EventsFd;
  switch (line) {
    case CommandLine::kEnd:
      return kStatusUnusable;
    case CommandLine::kShowInfo: {
      const platform::TextMode mode = d.Host.screen.mode();
      stages.ShowInfoScreen();
      d.Host.screen.SetMode(mode);
      return kStatusProved;
    }
    case CommandLine::kDecode:
      break;
  }
  // An output directory is the current directory of the run, as if it had
  // been started there; the recordings are still found where they were named.
  platform::DirectoryChange output;
  if (!s.OutputDirectory.empty()) {
    for (std::string& name : s.SoundFileNames) {
      if (!IsStandardInput(name)) name = platform::AbsoluteName(name);
    }
    ChooseRecording(s, s.SoundFileNames.front());
    if (output.Enter(s.OutputDirectory) != platform::dos::kOk) {
      ConsoleLine(d, "Error: Could not use output directory " + s.OutputDirectory);
      return kStatusUnusable;
    }
  }
  if (s.LogName != kNoLog) {
    if (NamesSoundFile(d, s.LogName) ||
        CreateOutputFile(d.Out.LogFile, true, s.LogName, s.LongNames) != platform::dos::kOk) {
      ConsoleLine(d, "Error: Could not create log file");
      return kStatusUnusable;
    }
    d.Out.LogOpen = true;
  }
  int worst = kStatusProved;
  try {
    for (size_t i = 0; i < s.SoundFileNames.size(); ++i) {
      const bool last = i + 1 == s.SoundFileNames.size();
      d.Take = static_cast<int>(i) + 1;
      d.Events.take = s.MergeTakes ? d.Take : 0;
      worst = std::max(worst, DecodeRecording(d, stages, s.SoundFileNames[i], last));
      if (s.MergeTakes) StepTo(d, Decoder::kTapeEnd);
    }
    // A take that failed a disk another one proved has not failed the run;
    // one that could not be read has.
    if (s.MergeTakes) {
      worst = std::max(worst >= kStatusUnusable ? worst : 0, MergedVerdict(d));
      EndMergedRun(d);
    }
  } catch (const platform::RuntimeError& error) {
    // A run-time error stop ends the program at once: the temporary image of
    // label naming, which would never get its name, is not left behind.
    RemoveTemporaryImage(d);
    events::RunEnded(d.Events, error.code);
    throw;
  }
  if (d.Out.LogOpen) d.Out.LogFile.Close();
  d.Out.LogOpen = false;
  return worst;
}

}  // namespace

int RunDecoder(Decoder& d, const Stages& stages, const std::vector<std::string>& args) {
  const int status = DecodeRun(d, stages, args);
  events::RunEnded(d.Events, status);
  return status;
}

}  // namespace decoder
