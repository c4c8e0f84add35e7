// The data field of a segment under recovery: read with confidences, a failed
// check byte repaired, and at the disk's last segment the disk proved.
#include <algorithm>

#include "decoder/recovery/candidates.h"
#include "decoder/recovery/marks.h"
#include "decoder/recovery/proof.h"
#include "decoder/recovery/retry.h"
#include "decoder/recovery/state.h"

namespace decoder::recovery {

namespace {

// From the end of a header's mark back to within the leader before it: the
// mark's 80 bits and some of the leader's.
constexpr double kBackBits = 80 + 80 + 48;
// A segment read at less than this of the loudest one's level is perhaps an
// echo of the next.
constexpr double kEchoLevel = 0.125;

void PutInBuffer(Decoder& d, const std::vector<uint8_t>& bytes, int32_t size) {
  std::copy(bytes.begin(), bytes.begin() + size, d.Run.SegmentBuffer.begin() + 2);
}

// The first count segments of the disk as recovery has them, expanded one
// after another as the driver expands them.
std::vector<uint8_t> Expanded(const RecoveryState& r, size_t count) {
  std::vector<std::span<const uint8_t>> fields;
  for (size_t i = 0; i < count; ++i) {
    const DiskSegment& s = *r.disk[i];
    fields.emplace_back(s.bytes.data(), static_cast<size_t>(s.read.size));
  }
  return ExpandDisk(fields).image;
}

// The image written so far holds the segments before the last as they were
// first taken: where recovery has them otherwise now, they are written again.
void RewriteImage(Decoder& d, const RecoveryState& r, size_t last) {
  bool changed = false;
  for (size_t i = 0; i < last; ++i) changed = changed || r.disk[i]->bytes != r.disk[i]->written;
  if (!changed) return;
  LogLine(d, "Recovery: the image is written again from its first segment");
  const std::vector<uint8_t> image = Expanded(r, last);
  if (d.Run.ImageFileOpen) {
    d.Run.ImageFile.Seek(0);
    d.Run.ImageFile.Write(image.data(), image.size());
  }
  d.Run.ImageByteCount = static_cast<uint32_t>(image.size());
}

std::string Segment(size_t index) {
  return "segment " + NumberText(static_cast<int32_t>(index) + 1);
}

// Proves segments 0 to last of the disk, reading them again where needed,
// and writes the image as they now stand; false on a stop, or with ErrorText
// when no reading is proved and those as they stand are not a whole image
// whose check bytes all held.
bool ProveAndWriteDisk(Decoder& d, RecoveryState& r, size_t last) {
  Proof proof = ProveWithRetries(d, r, last);
  if (d.Run.StopRequested) return false;
  if (!proof.proved) {
    const bool held = r.EveryCheckByteHeld(last);
    LogLine(d, "Recovery: no reading of the disk is proved by its CRC (" +
                   NumberText(static_cast<int32_t>(proof.expansions)) + " repairs tried)");
    // Every check byte held, as read or read again: the image is what those
    // readings say, as the plain decoder would write it, and the CRC check
    // reports it. Never a repair that was only guessed.
    if (!held || Expanded(r, last + 1).size() != kImageSize) {
      d.Run.ErrorText = kFailedChecksum;
      return false;
    }
  } else {
    TakeProof(d, r, proof, last);
    LogLine(d, "Recovery: the disk's CRC proves its " + NumberText(static_cast<int32_t>(last) + 1) +
                   " segments");
  }
  WriteDisk(d, r, last);
  return true;
}

// Where recovery reads the recording now, to come back to.
struct ReadingPlace {
  ReaderMark resume_at;
  int64_t position = 0;
  bool ended = false;
  BitSource source;
  int polarity = -1;
  std::array<uint8_t, 32> header{};
  int header_polarity = 0;
  int64_t header_frame = 0;
  int64_t data_sync_frame = 0;
};

ReadingPlace Here(const Decoder& d, const RecoveryState& r) {
  const Reader& reader = d.Reader;
  return {
      Mark(reader), d.Run.SamplePosition, reader.SoundEnded, r.source,          r.polarity,
      r.header,     r.header_polarity,    r.header_frame,    r.data_sync_frame,
  };
}

void GoBack(Decoder& d, RecoveryState& r, ReadingPlace&& p) {
  Return(d.Reader, p.resume_at);
  d.Reader.SoundEnded = p.ended;
  d.Run.SamplePosition = p.position;
  r.source = std::move(p.source);
  r.polarity = p.polarity;
  r.header = p.header;
  r.header_polarity = p.header_polarity;
  r.header_frame = p.header_frame;
  r.data_sync_frame = p.data_sync_frame;
}

// The bytes of the reading and whether its check byte held.
void Checked(DiskSegment& s) {
  s.bytes = s.read.complete ? BytesOf(s.read) : std::vector<uint8_t>{};
  s.check_held = s.read.complete && s.read.gaps.empty() && Syndrome(s.bytes) == 0;
}

// A quick reading that ends the disk early, runs past the image or leaves
// the disk waiting with packets that do not fill it is read in full before
// the driver goes its way: a check byte holds by chance 1 time in 256.
bool CourseInDoubt(const RecoveryState& r, size_t index, const DiskSegment& s) {
  std::vector<std::span<const uint8_t>> fields;
  for (size_t i = 0; i < index; ++i) {
    if (!r.disk[i]) return false;
    fields.emplace_back(r.disk[i]->bytes.data(), static_cast<size_t>(r.disk[i]->read.size));
  }
  fields.emplace_back(s.bytes.data(), static_cast<size_t>(s.read.size));
  return !SoundCourse(fields, index + 1 == r.disk.size());
}

// The segment's data field from the type-0 mark just found.
DiskSegment ReadSegment(Decoder& d, RecoveryState& r, int32_t size) {
  DiskSegment s;
  s.polarity = r.header_polarity;
  s.sync_frame = r.data_sync_frame;
  s.level = r.source.level();
  s.short_frames = r.source.cycles(s.polarity).short_frames();
  s.ratio = r.source.cycles(s.polarity).ratio();
  // The quick way first: a clean wave's check byte holds on the plain
  // short/long reading too. Where it does not, the field is read in full, as
  // though the quick reading had not been.
  if (r.source.QuickReadingPays()) {
    s.quick = FieldStart{Mark(d.Reader), d.Run.SamplePosition, d.Reader.SoundEnded, r.source};
    s.read = ReadDataFieldQuickly(d, {s.sync_frame, s.polarity, s.short_frames, s.ratio}, size);
    Checked(s);
    const size_t index = d.Run.SegmentCounter;
    if (!s.check_held && !d.Run.StopRequested) {
      LogLine(d, "Recovery: " + Segment(index) +
                     " failed its check byte on a quick reading; it is read again in full");
      r.source = ReadInFull(d, s, true);
    } else if (!d.Run.StopRequested && CourseInDoubt(r, index, s)) {
      LogLine(d, "Recovery: " + Segment(index) +
                     " read the quick way would change where the disk ends; it is read again in"
                     " full");
      r.source = ReadInFull(d, s, true);
    } else {
      // The source goes on from where the quick reading ended, with what it
      // had learnt before the field.
      r.source =
          BitSource(r.variants.front(), r.rate_hz, r.nominal_short_frames, d.Run.SamplePosition);
      r.source.ReadOnly(s.polarity);
      r.source.Warm(s.level, s.polarity, s.short_frames, s.ratio);
    }
  } else {
    s.read = ReadDataField(d, r.source, s.polarity, size, true);
    Checked(s);
  }
  ReportLine(d, "");
  return s;
}

// The segment's data was ended by a leader and a header's mark (a cassette
// side ended inside it, or it was an echo of the one to come): the
// recording is read again from a little before that mark.
void StartAtNextBlock(Decoder& d, RecoveryState& r, const DiskSegment& s) {
  LogLine(d, "Recovery: " + Segment(d.Run.SegmentCounter) +
                 " ends early; a leader and a header's sync mark follow at " +
                 NumberText(static_cast<int32_t>(s.read.next_block_frame)));
  const auto back = static_cast<int64_t>(kBackBits * s.short_frames);
  const int64_t frame = SeekFrame(d, s.read.next_block_frame - back);
  r.source = BitSource(r.variants.front(), r.rate_hz, r.nominal_short_frames, frame);
  r.source.Warm(s.level, s.polarity, s.short_frames, s.ratio);
  d.Run.SamplePosition = frame;
}

// The same segment again after the next header's mark: where the one read
// was an echo of it (print-through in a quiet gap), the real one follows.
// Taken, with its own header, when that header names the same segment;
// otherwise the reading goes back to where it was.
bool ReadAtNextHeader(Decoder& d, RecoveryState& r, Tape& tape, DiskSegment& s) {
  ReadingPlace place = Here(d, r);
  const Tape before = tape;
  const int segment = static_cast<int>(d.Run.SegmentCounter) + 1;
  if (FindMark(d, r, SyncType::kHeader) && HeaderValid(r.header) &&
      MatchVolumeName(r.header).segment == segment) {
    LogLine(d, "Recovery: the next header names " + Segment(d.Run.SegmentCounter) +
                   " too; it is read there");
    if (RecoverHeader(d, r, tape) && FindMark(d, r, SyncType::kData)) {
      DiskSegment again = ReadSegment(d, r, tape.SegmentSize);
      if (again.read.complete && (again.check_held || !s.check_held)) {
        s = std::move(again);
        return true;
      }
    }
  }
  if (!d.Run.StopRequested) {
    GoBack(d, r, std::move(place));
    tape = before;
  }
  return false;
}

}  // namespace

BitSource ReadInFull(Decoder& d, DiskSegment& s, bool progress) {
  FieldStart start = std::move(*s.quick);
  s.quick.reset();
  Return(d.Reader, start.at);
  d.Reader.SoundEnded = start.ended;
  d.Run.SamplePosition = start.position;
  s.read = ReadDataField(d, start.source, s.polarity, s.read.size, progress);
  Checked(s);
  return std::move(start.source);
}

void TakeProof(Decoder& d, RecoveryState& r, Proof& proof, size_t last) {
  d.Run.SegmentRepairs = {};  // the proof's repairs stand for those taken for now
  for (size_t i = 0; i <= last; ++i) {
    if (!proof.repairs[i].empty()) {
      LogLine(d, "Recovery: " + Segment(i) + " repaired:" + proof.repairs[i]);
      NoteRepair(d, i, proof.repairs[i]);
    }
    r.disk[i]->bytes = std::move(proof.bytes[i]);
  }
}

void WriteDisk(Decoder& d, const RecoveryState& r, size_t last) {
  RewriteImage(d, r, last);
  PutInBuffer(d, r.disk[last]->bytes, r.disk[last]->read.size);
}

bool RecoverSegment(Decoder& d, RecoveryState& r, Tape& tape) {
  const size_t index = d.Run.SegmentCounter;
  if (index == 0) r.disk = {};
  DiskSegment s = ReadSegment(d, r, tape.SegmentSize);
  if (d.Run.StopRequested) return false;
  const bool cut = s.read.next_block_frame >= 0;
  if (cut) StartAtNextBlock(d, r, s);
  // Read far below the loudest segment so far: maybe an echo.
  const bool quiet = s.level < kEchoLevel * r.loudest_level;
  if ((cut || (quiet && !s.check_held)) && !ReadAtNextHeader(d, r, tape, s) && cut) {
    if (!d.Run.StopRequested) d.Run.ErrorText = kFailedChecksum;
    return false;
  }
  if (!s.read.complete || d.Run.StopRequested) {
    if (!d.Run.StopRequested) d.Run.ErrorText = "Unexpected end of file";
    return false;
  }
  r.loudest_level = std::max(r.loudest_level, s.level);
  r.disk[index] = std::move(s);
  DiskSegment& segment = *r.disk[index];
  if (!segment.check_held && d.Run.ImageIsScratch) {
    // -M: an earlier take proved the disk; its image stands, no repair is
    // worth the search.
    LogLine(d, "Recovery: " + Segment(index) +
                   " failed its check byte; an earlier take proved the disk, no repair is sought");
    d.Run.ErrorText = kFailedChecksum;
    return false;
  }
  if (index == 2 || Expanded(r, index + 1).size() >= kImageSize) {
    if (!segment.check_held) LogLine(d, "Recovery: " + Segment(index) + " failed its check byte");
    return ProveAndWriteDisk(d, r, index);
  }
  if (!segment.check_held) {
    std::string repair;
    // Taken for now, repaired or as read: the image does not end with it
    // (or the disk's proof would have been tried above), so the driver
    // goes on to the next segment.
    SearchWork work(r, d);
    const bool repaired = FirstRepair(
        segment.read, segment.bytes, repair, [&d] { return AskedToStop(d); }, work.left());
    if (d.Run.StopRequested) return false;
    if (repaired) {
      NoteRepair(d, index, repair);
      if (Expanded(r, index + 1).size() >= kImageSize) return ProveAndWriteDisk(d, r, index);
      LogLine(d, "Recovery: " + Segment(index) + " failed its check byte; taken for now with" +
                     repair + ", until the disk's CRC proves it");
    } else if (!GapsRefillable(segment.read)) {
      // No repair can exist: the segment fails as without -A.
      LogLine(d, "Recovery: " + Segment(index) +
                     " failed its check byte; the wave was lost for too long to repair it");
      d.Run.ErrorText = kFailedChecksum;
      return false;
    } else {
      LogLine(d, "Recovery: " + Segment(index) +
                     " failed its check byte; taken for now as read, until the disk's CRC proves"
                     " a repair");
    }
  }
  segment.written = segment.bytes;
  PutInBuffer(d, segment.bytes, tape.SegmentSize);
  return true;
}

}  // namespace decoder::recovery
