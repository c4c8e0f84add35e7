// What recovery keeps through a run: how the recording is read, the header
// found with the last sync mark, and the current disk's segments.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "decoder/recovery/bit_source.h"
#include "decoder/recovery/recovery.h"
#include "decoder/recovery/segment_read.h"

namespace decoder::recovery {

// Where a segment's data field began, with the source as it stood there: a
// field read the quick way is read again in full from here.
struct FieldStart {
  ReaderMark at;
  int64_t position = 0;
  bool ended = false;
  BitSource source;
};

// A segment of the current disk as recovery has it.
struct DiskSegment {
  SegmentRead read;
  std::vector<uint8_t> bytes;    // the data field and check byte as recovery has them now
  std::vector<uint8_t> written;  // what went into the segment buffer and so into the image
  bool check_held = false;       // as read
  int polarity = 0;
  // Where its type-0 sync mark ended, and what the source had learnt there:
  // a retry starts from them.
  int64_t sync_frame = 0;
  double level = 0;
  double short_frames = 0;
  double ratio = 0;
  // Set while the reading is the quick one (its check byte held): the disk's
  // CRC is to prove it, or the field is read again in full.
  std::optional<FieldStart> quick;
};

struct RecoveryState {
  RecoveryState(double rate, double nominal_short, const std::vector<SourceSettings>& v,
                int64_t first_frame)
      : rate_hz(rate),
        nominal_short_frames(nominal_short),
        variants(v),
        source(v.front(), rate, nominal_short, first_frame) {}

  double rate_hz;
  double nominal_short_frames;
  std::vector<SourceSettings> variants;  // the first is the one read with
  BitSource source;
  int polarity = -1;  // of the last valid header; -1 before the first
  // The header read after the last type-2 sync mark.
  std::array<uint8_t, 32> header{};
  int header_polarity = 0;
  int64_t header_frame = 0;
  // The last type-0 sync mark.
  int64_t data_sync_frame = 0;
  std::array<std::optional<DiskSegment>, 3> disk;
  // Every check byte of segments 0 to last held, as read or read again.
  bool EveryCheckByteHeld(size_t last) const {
    for (size_t i = 0; i <= last; ++i) {
      if (!disk[i]->check_held) return false;
    }
    return true;
  }
  // The highest level a segment's data began at: a segment read far below
  // it may be an echo of the real one (print-through).
  double loudest_level = 0;
  // The repair searches' share of the run: so much work for every minute of
  // recording read, whatever the damage; what they used.
  int64_t work_used = 0;
  int64_t WorkGranted(int64_t frames) const;
};

// A search's pool of work, counted down as it goes and handed back to the
// run's account when it ends.
class SearchWork {
 public:
  SearchWork(RecoveryState& r, const Decoder& d)
      : r_(r), start_(r.WorkGranted(d.Run.SamplePosition) - r.work_used), left_(start_) {}
  ~SearchWork() { r_.work_used += start_ - left_; }
  SearchWork(const SearchWork&) = delete;
  SearchWork& operator=(const SearchWork&) = delete;
  int64_t* left() { return &left_; }

 private:
  RecoveryState& r_;
  int64_t start_;
  int64_t left_;
};

// The next sync mark of type (with a type-2 mark, the header after it), as
// RecoverSync finds it, but nothing given up where none comes.
bool FindMark(Decoder& d, RecoveryState& r, SyncType type);

// The disk begun before waits for a segment that is not coming (the next
// disk has begun, or the recording has ended). Where one of its segments
// failed its check byte, it could only have been proved with the rest of the
// disk: it is given up as the driver gives up a failed segment, and true is
// returned. With every check byte held, a header that comes is out of
// sequence, as without -A.
bool GiveUpWaitingDisk(Decoder& d, const RecoveryState& r);

// A field read the quick way, read again in full from where it began; the
// reader is left where that reading ends, with the source that read it.
BitSource ReadInFull(Decoder& d, DiskSegment& s, bool progress);

struct Proof;
// Segments 0 to last of the disk as the proof has them, its repairs told and
// noted.
void TakeProof(Decoder& d, RecoveryState& r, Proof& proof, size_t last);
// The image written again from its first segment where the segments before
// the last differ from what was written; the last where the driver expands it.
void WriteDisk(Decoder& d, const RecoveryState& r, size_t last);

}  // namespace decoder::recovery
