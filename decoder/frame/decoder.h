// The decoder's own state: the settings from the command line, the run state
// that every stage shares, the buffered reader, the output state, and the host
// it runs on. One value of it lives for a whole run.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decoder/events/events.h"
#include "platform/host.h"
#include "platform/spool.h"

namespace decoder {

inline constexpr char kNoLog[] = "**no log**";
// The sound file name that stands for standard input.
inline constexpr char kStandardInput[] = "-";

// Filled once from the command line.
struct Settings {
  uint8_t VolumeThreshold = 0;  // 0 to 63
  bool ThresholdGiven = false;
  bool OverwriteImages = false;
  bool NameFromLabel = false;
  bool LongNames = false;
  bool Recover = false;     // -A: recovery mode for damaged recordings
  bool RawSamples = false;  // -raw: every recording is raw 8-bit mono samples
  bool MergeTakes = false;  // -M: the recordings are takes of one tape
  std::string ImageName;
  std::string LogName = kNoLog;
  std::string SoundFileName;  // the recording being decoded
  std::string DefaultImageName;
  std::string ProgramName;  // shown in the usage text
  // Every recording named, decoded in turn, and the first image's name in
  // each (-S:).
  std::vector<std::string> SoundFileNames;
  std::string SaveAsName;
  // -O: where images, the log and the temporary files go; empty for the
  // current directory.
  std::string OutputDirectory;
  // --events=: the descriptor the events stream goes to, -1 for none.
  int EventsFd = -1;
};

struct RunState {
  bool StopRequested = false;
  std::string ErrorText = "Unknown error";
  uint8_t SegmentCounter = 0;  // the segment of the current disk due next, 0 to 2
  uint16_t DiskCount = 0;
  // What the exit status is made of: disks whose first segment was decoded,
  // those proved by their CRC, and blocks that were found but not read.
  uint16_t DisksBegun = 0;
  uint16_t DisksProved = 0;
  uint16_t BlockErrors = 0;
  std::vector<uint8_t> SegmentBuffer;
  platform::DosFile ImageFile;
  bool ImageFileOpen = false;
  bool ImageIsTemporary = false;  // the label naming's file, not yet renamed
  // -M: the disk was proved from an earlier take; it is read into a file of
  // its own that is not kept.
  bool ImageIsScratch = false;
  // -M: the current disk, by its Id among the disks the takes met (-1 for
  // none), and where on the tape this take has come to: the place after the
  // last disk it met, in the list of them in tape order.
  int CurrentDisk = -1;
  size_t TapePlace = 0;
  // -M: the disk this take's start was placed at, past an earlier one of the
  // same header, until a later disk of the take says which it was.
  int StartPlacedAt = -1;
  // -M: the last disk this take met (-1 for none yet), and whether a block
  // since then could not be read.
  int LastMet = -1;
  bool UnreadSinceLastMet = false;
  // -M: where the current disk's segments came from when another take gave
  // them ("from take 1", "combined from takes 1 and 2"); empty for this take.
  std::array<std::string, 3> SegmentSources;
  // The current disk's repairs by segment, as the log tells them.
  std::array<std::string, 3> SegmentRepairs;
  uint32_t ImageByteCount = 0;
  uint32_t OriginalCrc = 0;
  // Frames read since decoding began: the position in every log line.
  int64_t SamplePosition = 0;
  bool SyncSeen = false;
  uint16_t InterruptPolls = 0;  // calls of CheckUserInterrupt, up to 2000
};

// A WAV file whose samples the stream cannot take as they lie (24 or 32
// bits, floating point, or not on a frame's boundary): the reader hands it on
// as a canonical 16-bit PCM file of the same rate and channels, a 44-byte
// header and then each sample cut to 16 bits.
struct SampleConversion {
  std::array<uint8_t, 44> Header{};
  int64_t DataOffset = 0;  // the first sample in the file
  int64_t DataEnd = 0;     // where the data chunk says it ends
  uint8_t SampleBytes = 2;
  bool Floating = false;
};

// The buffered reader: one file at a time, read in blocks.
struct Reader {
  static constexpr uint16_t ReadBufferSize = 16384;
  platform::DosFile File;
  std::unique_ptr<uint8_t[]> ReadBuffer;
  uint16_t BytesLeft = 0;
  uint16_t ReadIndex = 0;
  int64_t ReaderFileSize = 0;
  int64_t BytesRead = 0;  // bytes delivered since the last seek
  bool SoundEnded = false;
  int64_t FilePosition = 0;  // after the block last read
  // A recording from standard input, kept while the reader serves another
  // file (the finished image) and when it is opened again.
  std::unique_ptr<platform::Spool> Spool;
  bool Spooled = false;  // the open file is the spool
  // Asked while the spool waits for standard input: true stops the reading
  // until the file is opened again.
  platform::Spool::GiveUp GiveUp;
  bool GaveUp = false;
  // Set while the sound file is read converted; positions then count bytes
  // of the converted file.
  std::optional<SampleConversion> Conversion;
  std::vector<uint8_t> Source;  // the file's bytes of a converted block
};

// Where report lines go, the log, and the progress bar.
struct Output {
  uint8_t LineColumn = 1;
  uint8_t LineRow = 1;
  platform::DosFile LogFile;
  bool LogOpen = false;
  int64_t SoundFileSize = 0;
  uint16_t ProgressTick = 0;
  uint8_t Spinner = 0;
};

// The sample format of the sound file.
struct SampleFormat {
  bool StereoSound = false;
  bool SixteenBitSound = false;
};

struct Decoder {
  explicit Decoder(platform::Host& h) : Host(h) {}

  platform::Host& Host;
  decoder::Settings Settings;
  RunState Run;
  decoder::Reader Reader;
  Output Out;
  SampleFormat Format;
  events::Stream Events;
  uint16_t RememberedTick = 0;  // the timer's
  // The images finished in this run, over all its recordings: the run never
  // replaces one of them without being told to.
  std::vector<platform::FileId> ImagesWritten;
  // -M: every disk met in the takes so far, in tape order, each known by its
  // first header and its place among the disks around it.
  struct TakenDisk {
    std::array<uint8_t, 32> Header{};
    int Id = 0;           // in the order the takes met the disks, from 0
    int MetIn = 0;        // the last take, from 1, that met it
    int ProvedIn = 0;     // the take, from 1, that proved it; 0 for none yet
    std::string Image;    // the image it was kept as
    std::string Account;  // which take gave which segment, what was repaired
    // The image a take wrote whose CRC failed: its event waits for the end
    // of the run, where no later take proved the disk.
    struct Failure {
      std::string Image;
      std::string Reason;
      uint16_t Disk = 0;  // the disk's number in that take's events
      int Take = 0;
    };
    std::optional<Failure> Failed;
  };
  std::vector<TakenDisk> TakenDisks;
  // -M: a stretch of tape a take read from one disk to the next, by their
  // Ids (-1 for the take's start, kTapeEnd for its end), and whether a block
  // in it could not be read there: a disk may have been lost in it.
  struct TapeStep {
    int From = -1;
    int To = -1;
    bool Unread = false;
  };
  static constexpr int kTapeEnd = -2;
  std::vector<TapeStep> TapeSteps;
  int Take = 0;  // the take being decoded, from 1
};

}  // namespace decoder
