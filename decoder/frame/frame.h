// The decoder's frame: start-up, main loop and end of run, the command line,
// report lines, the log and the progress bar, the buffered reader, file
// creation, the tick wait and the alert sound, and line input.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/frame/decoder.h"

namespace decoder {

// ---- Texts and names ------------------------------------------------------

// A segment whose check byte failed: said by both decoders, and what tells
// takes merged (-M) that another take's reading may prove the disk.
constexpr char kFailedChecksum[] = "Failed checksum in segment";

// Texts are at most 255 characters; a text that would grow beyond is cut.
constexpr size_t kMaxText = 255;
std::string CutText(std::string_view text, size_t limit = kMaxText);
// Capitals for a to z; every other character unchanged.
std::string UpperText(std::string_view text);
// Decimal, with a minus sign when negative; at most 10 characters.
std::string NumberText(int32_t value);
// Without trailing blanks, but a text of blanks only keeps one.
std::string TrimRight(std::string_view text);

struct FileNameParts {
  std::string dir;   // up to and including the last "\", "/" or ":", at most 67
  std::string name;  // from there up to the first dot, at most 8
  std::string ext;   // the rest from that dot on, at most 4
  std::string Joined() const { return dir + name + ext; }
};
FileNameParts SplitFileName(std::string_view path);

// ---- The stages the driver calls ------------------------------------------

// The decoding stages, in the order the driver calls them. Each reports
// success as true or false and leaves its message in ErrorText.
// The marks a block follows on tape, by their type byte: a segment's header
// block, and the data block after it.
enum class SyncType : uint8_t { kData = 0, kHeader = 2 };

// What expanding a segment onto the image came to.
enum class Expansion : uint8_t {
  kImageComplete = 1,  // the image has its size, and the CRC sent with it is known
  kMoreSegments = 2,   // the image needs the next segment
  kTooLong = 3,        // the image has grown past its size: decompression failed
};

struct Stages {
  // Forgets what the stages learnt of the recording before; may be empty.
  std::function<void()> StartRecording;
  // The sample rate when the WAV header is usable (and the sample format is
  // set), else 0 after the stage has printed why.
  std::function<uint32_t(const std::string& name)> CheckSoundFormat;
  std::function<void()> AssessSound;
  std::function<void()> DeriveThresholds;
  std::function<bool(SyncType type)> FindSync;
  std::function<bool()> ReadHeader;
  std::function<bool()> DecodeSegment;
  std::function<bool()> NameImageFile;
  // The bytes of the header read last.
  std::function<std::array<uint8_t, 32>()> LastHeader;
  // The image complete (crc then set), more segments needed, or too long.
  std::function<Expansion(uint8_t segment, uint32_t& crc)> ExpandSegment;
  // True when the finished image's CRC is the one sent.
  std::function<bool(uint32_t crc)> CheckImageCrc;
  std::function<void()> ShowInfoScreen;
};

// The exit statuses: every disk found was proved, and at least one; a disk
// failed or none was found; the command line, a sound file or the log could
// not be used. The run-time error stop exits with its error number.
constexpr int kStatusProved = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusUnusable = 2;

// The whole run: start-up, then for each recording in turn the main loop and
// the end of run. args[0] is the program's own path. Returns the exit
// status, the worst of the recordings'.
int RunDecoder(Decoder& d, const Stages& stages, const std::vector<std::string>& args);

// ---- Takes merged (-M) -----------------------------------------------------

// A disk whose first header was just read, placed on the tape among the
// disks the takes met: true when an earlier take proved it already, and then
// its image goes into a file that is not kept.
bool ProvedInEarlierTake(Decoder& d, const std::array<uint8_t, 32>& header);
// Opens the file a disk proved before is read into; false with ErrorText.
bool OpenScratchImage(Decoder& d);
// After the disk's CRC check: a file not kept is removed, a disk proved is
// noted for the later takes.
void DiskChecked(Decoder& d, bool proved);
// A disk proved before failed in this take: the image kept stands, so the
// failure is no decoding error; its file is removed and the next disk sought.
void ProvedDiskFailed(Decoder& d);
// The take has come to the disk with this Id on the tape, or to its end
// (kTapeEnd): the stretch since the last disk it met is noted, with whether
// a block in it could not be read.
void StepTo(Decoder& d, int id);
// A repair made on the current disk's segment (from 0): its event, and what
// the merged log tells of the disk.
void NoteRepair(Decoder& d, size_t segment, std::string_view how);
// An image whose CRC failed: its event, or with -M the disk's failure kept
// until the end of the run, since a later take may prove it.
void ImageFailedEvent(Decoder& d, const std::string& image, std::string_view reason);
// After the last take: the log's account of the takes (for each disk met,
// in tape order, its image, which take gave which segment and what was
// repaired, or that no take proved it), and the image events of the disks
// no take proved.
void EndMergedRun(Decoder& d);
// The merged result: every disk met in any take was proved in one of them,
// and every block a take could not read lay where another take read the tape
// cleanly from disk to disk.
int MergedVerdict(const Decoder& d);

// ---- A disk given up ------------------------------------------------------

// A disk comes in at most this many segments.
constexpr uint8_t kSegmentsPerDisk = 3;

// Closes the image being written, if one is open.
void CloseImage(Decoder& d);
// Closes and deletes the image being written when it is the label naming's
// temporary file, which would never get its name.
void RemoveTemporaryImage(Decoder& d);
// Ends the disk being read as failed, with the lines of a segment that failed
// to decode (why after "Decoding error: "): its temporary image is removed and
// the next pass seeks a new disk.
void GiveUpDisk(Decoder& d, std::string_view why);
// Why a disk waiting for its next segment is given up: that one never came.
std::string MissingSegmentText(const RunState& run);

// ---- Command line ---------------------------------------------------------

enum class CommandLine : uint8_t { kDecode, kShowInfo, kEnd };
// Fills the settings; kEnd when the program is to end (the usage text was
// shown), kShowInfo for the info screen.
CommandLine ParseCommandLine(Decoder& d, const std::vector<std::string>& args);
// Makes name the recording to decode: its name, the first image's name and
// the name offered for it.
void ChooseRecording(Settings& s, const std::string& name);
// The usage text, then, where somebody reads the screen, a wait for a key.
void ShowUsage(Decoder& d);
// The text that --help or -h (the usage and every option) or --version asks
// for, printed instead of a run; nothing when neither is given.
std::optional<std::string> HelpOrVersion(const std::vector<std::string>& args);
// Whether a recording is to be read from standard input ("-"): keys and
// answers must then come from elsewhere.
bool ReadsStandardInput(const std::vector<std::string>& args);

// ---- Screen ----------------------------------------------------------------

// 80x25 colours with the dark blue background, text in light blue.
void SetupScreen(Decoder& d);
// kHideCursor (bit 5 of the cursor's start line) hides the text cursor,
// kShowCursor shows it.
constexpr uint8_t kHideCursor = 32;
constexpr uint8_t kShowCursor = 0;
void SetCursorShape(Decoder& d, uint8_t flags);

// Esc or Q stops the run. Polls the keyboard on one call in
// kInterruptPollPeriod, so that it costs next to nothing per frame.
constexpr uint16_t kInterruptPollPeriod = 2000;
inline void CheckUserInterrupt(Decoder& d) {
  if (++d.Run.InterruptPolls != kInterruptPollPeriod) return;
  d.Run.InterruptPolls = 0;
  if (!d.Host.keyboard.KeyPressed()) return;
  const uint8_t key = d.Host.keyboard.ReadKey();
  if (key == platform::key::kEsc || key == 'Q' || key == 'q') {
    d.Run.StopRequested = true;
    d.Run.ErrorText = "User interrupt";
  }
}

// ---- Output ----------------------------------------------------------------

// One report line: on the screen at LineColumn, LineRow (rows 24 and 25 kept
// free by scrolling), on standard output in plain mode, and in the log.
void ReportLine(Decoder& d, std::string_view text);
// A question on a report line of its own, the answer offered after it on
// the screen, where the answer is then edited; LineRow stays on that line.
// In plain mode the question alone, for the answer to follow on its line.
void ReportQuestion(Decoder& d, std::string_view question, std::string_view offer);
// The answer taken: after the question in plain mode, and with it in the log.
void ReportAnswer(Decoder& d, std::string_view question, std::string_view answer);
// One line in the log only, when there is a log.
void LogLine(Decoder& d, std::string_view text);
// A line written at the cursor before the screen is set up, never logged:
// the usage and the errors that end the program before it starts. In plain
// mode they go to standard error.
void ConsoleLine(Decoder& d, std::string_view text);

void DrawProgress(Decoder& d);
// The progress bar in columns 49 to 78 of row 1, redrawn at most once a tick.
inline void ShowProgress(Decoder& d) {
  const auto tick = static_cast<uint16_t>(d.Host.ticks.Ticks());
  if (tick == d.Out.ProgressTick) return;
  d.Out.ProgressTick = tick;
  DrawProgress(d);
}

// ---- The buffered reader ---------------------------------------------------

// The size of a recording from standard input whose end has not come yet.
inline constexpr int64_t kSizeNotKnown = std::numeric_limits<int64_t>::max();

// Whether the sound file name stands for standard input.
bool IsStandardInput(std::string_view name);
bool OpenReader(Reader& r, std::string_view name);
void CloseReader(Reader& r);
// Refills the read buffer; false, with SoundEnded set, when nothing is left.
bool FillReadBuffer(Reader& r);

// The next byte of the file; SoundEnded is set together with the last one.
// Past the end it delivers 0 and sets SoundEnded.
inline uint8_t ReadByte(Reader& r) {
  if (r.BytesLeft == 0 && !FillReadBuffer(r)) return 0;
  if (--r.BytesLeft == 0 && r.FilePosition >= r.ReaderFileSize) r.SoundEnded = true;
  ++r.BytesRead;
  return r.ReadBuffer[r.ReadIndex++];
}

// Up to size bytes of the open file (or spool) from position on, as they are
// stored, whatever conversion is in force; fewer only at its end.
size_t ReadStoredAt(Reader& r, int64_t position, uint8_t* data, size_t size);
// Reads the open sound file converted from now on (its size becomes the
// converted file's); OpenReader ends the conversion.
void ConvertSamples(Reader& r, const SampleConversion& c);
// A converted block from r.FilePosition on into the read buffer: its length, 0
// at the end or when the wait for standard input was given up.
size_t FillConverted(Reader& r);

// Moves to a byte offset, rounded up to an even one; BytesRead starts again.
void SeekSound(Reader& r, int64_t position);
// Where the reader stands: the next byte not yet delivered, and BytesRead.
struct ReaderMark {
  int64_t position = 0;
  int64_t bytes_read = 0;
};
ReaderMark Mark(const Reader& r);
// Back to a mark, in the same file or in the file opened again: the next byte
// delivered is the one that was next at the mark.
void Return(Reader& r, const ReaderMark& mark);
// The first size bytes of the open file (fewer when it is shorter); where
// the reader reads next stays as it was.
std::vector<uint8_t> SoundHead(Reader& r, size_t size);

// ---- Files -----------------------------------------------------------------

// Creates name, empty and open for writing: 0, or 5 when it exists and may not
// be replaced (or access is denied), or another DOS error code.
int CreateOutputFile(platform::DosFile& file, bool overwrite, std::string_view name,
                     bool long_names);
// Creates a temporary file of this run's own (see DosFile::CreateTemporary)
// under name or, while that is in use by another run, the next free variant
// of it: the number at the end of its name part counted up. file.name() is
// the name taken. 0 or the DOS error code.
int CreateTemporaryFile(platform::DosFile& file, std::string_view name);
// Whether name leads to a recording of the run: one is never written to.
bool NamesSoundFile(const Decoder& d, std::string_view name);
// Deletes any target, renames source to target; file then names the target.
bool ReplaceFile(platform::DosFile& file, std::string_view source, std::string_view target,
                 bool long_names);
// Remembers the image finished under name, so that the run does not replace it.
void RememberImage(Decoder& d, std::string_view name);
// Whether name leads to an image that the run finished earlier.
bool WrittenByRun(const Decoder& d, std::string_view name);
// name or, when it leads to an image the run finished earlier, the first of
// NAME_2.EXT, NAME_3.EXT, ... that does not.
std::string NameNotWrittenByRun(const Decoder& d, std::string_view name);
// There are no 8.3 aliases here: the short name of a file is its own name.
std::string ShortName(std::string_view name);

// ---- Timer and sound -------------------------------------------------------

void StartTimer(Decoder& d);
// Waits for the next change of the tick.
void WaitTick(Decoder& d);
// Four short tones: 2000, 1000, 2000, 1000 Hz, each up to the next tick.
void AlertSound(Decoder& d);

// ---- Line input ------------------------------------------------------------

// Edits one line in a field of width characters at column, row, in overwrite
// mode; the text accepted with Enter without trailing blanks, or empty after
// Esc. In plain mode, one line of input; an empty one accepts initial.
std::string EditLine(Decoder& d, std::string_view initial, int width, int column, int row);
// One typed line of up to 255 characters, echoed at the cursor.
std::string ReadTextLine(Decoder& d);
// Waits for a key and discards it.
void WaitForKey(Decoder& d);

}  // namespace decoder
