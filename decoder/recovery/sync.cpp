// Sync marks with a few wrong bits, and the polarity chosen by the header
// that follows a type-2 mark.
#include <array>
#include <tuple>

#include "decoder/recovery/marks.h"
#include "decoder/recovery/state.h"

namespace decoder::recovery {

namespace {

constexpr size_t kHeaderBits = 31 * 8;
// After one polarity's header, the other's is waited for so many bits: when
// both read the same mark, it comes within a cycle or two.
constexpr int kWaitBits = 48;

// The search in one polarity: for the mark, then the header after it.
struct Hunt {
  Bits80 window;
  uint64_t before = 0;  // the 64 bits before the window
  size_t seen = 0;
  bool reading = false;
  bool slipped = false;  // the mark had a bit lost or doubled
  int wrong_bits = 0;
  int64_t sync_frame = 0;
  size_t bits = 0;
  std::array<uint8_t, 32> header{};
  int64_t header_frame = 0;

  bool Done() const { return reading && bits == kHeaderBits; }
  // Takes one event; true when the header has just come complete.
  bool Take(const BitEvent& e, const Bits80& mark, const SlippedMark& slip) {
    if (e.gap) {
      *this = Hunt{};
      return false;
    }
    if (!reading) {
      before = (before << 1) | static_cast<uint64_t>(window.high >> 15);
      window.Push(e.value);
      ++seen;
      wrong_bits = MarkWrongBits(window, mark);
      slipped = wrong_bits < 0 && seen >= 80 + 64 && slip.Matches(window, before);
      reading = wrong_bits >= 0 || slipped;
      sync_frame = e.frame;
      return false;
    }
    if (Done()) return false;
    header[1 + bits / 8] |= static_cast<uint8_t>(e.value << (7 - bits % 8));
    ++bits;
    header_frame = e.frame;
    if (!Done()) return false;
    // A slipped mark stands only by the header it leads to.
    if (slipped && !HeaderValid(header)) {
      *this = Hunt{};
      return false;
    }
    return true;
  }
};

// Of the polarities whose header is complete, the one to take: a valid
// header first, then the one whose cycles lie closer to their centres (a
// smooth wave reads either way, one of them better), then the mark with
// fewer wrong bits.
int Choose(const std::array<Hunt, 2>& hunts, const BitSource& source) {
  auto rank = [&](int p) {
    const Hunt& h = hunts[static_cast<size_t>(p)];
    return std::tuple(HeaderValid(h.header), -source.cycles(p).spread(), !h.slipped, -h.wrong_bits);
  };
  int best = -1;
  for (int p = 0; p < 2; ++p) {
    if (hunts[static_cast<size_t>(p)].Done() && (best < 0 || rank(p) > rank(best))) best = p;
  }
  return best;
}

void Found(Decoder& d, int64_t frame, uint8_t type, int wrong_bits, bool slipped = false) {
  d.Run.SyncSeen = true;
  LogLine(d,
          "SYNC type " + NumberText(type) + " found at " + NumberText(static_cast<int32_t>(frame)));
  if (slipped) {
    LogLine(d, "Recovery: the sync mark had a slipped bit");
  } else if (wrong_bits > 0) {
    LogLine(d, "Recovery: the sync mark had " + NumberText(wrong_bits) + " wrong bits");
  }
}

bool FindHeaderSync(Decoder& d, RecoveryState& r) {
  const Bits80 mark = SyncPattern(2);
  const SlippedMark slip(mark);
  std::array<Hunt, 2> hunts;
  r.source.ReadOnly(-1);
  int chosen = -1;
  int waited = -1;  // bits of the other polarity read since one header came complete
  int first = -1;
  BitEvent e;
  while (chosen < 0) {
    int p = 0;
    if (first < 0) {
      if (!r.source.NextEither(d, e, p)) break;
    } else {
      p = 1 - first;
      if (!r.source.Next(d, p, e)) break;
      ++waited;
    }
    Hunt& h = hunts[static_cast<size_t>(p)];
    const bool complete = h.Take(e, mark, slip);
    if (complete && first < 0) {
      first = p;
      waited = 0;
      const Hunt& other = hunts[static_cast<size_t>(1 - p)];
      if (!other.reading) chosen = p;
    } else if (first >= 0 && (complete || waited >= kWaitBits || !h.reading)) {
      chosen = Choose(hunts, r.source);
    }
  }
  if (chosen >= 0) {
    const Hunt& h = hunts[static_cast<size_t>(chosen)];
    r.source.ReadOnly(chosen);
    r.header = h.header;
    r.header_frame = h.header_frame;
    r.header_polarity = chosen;
    Found(d, h.sync_frame, 2, h.wrong_bits, h.slipped);
    if (HeaderValid(h.header)) {
      if (chosen != r.polarity) {
        LogLine(d, chosen == 0 ? "Recovery: the recording is read in its own polarity"
                               : "Recovery: the recording is read inverted");
      }
      r.polarity = chosen;
    }
  }
  if (!d.Run.StopRequested) d.Run.ErrorText = "End of file";
  return chosen >= 0 && !d.Reader.SoundEnded && !d.Run.StopRequested;
}

bool FindDataSync(Decoder& d, RecoveryState& r, uint8_t type) {
  const Bits80 mark = SyncPattern(type);
  Bits80 window;
  BitEvent e;
  bool found = false;
  while (!found && r.source.Next(d, r.header_polarity, e)) {
    if (e.gap) {
      window = Bits80{};
      continue;
    }
    window.Push(e.value);
    const int wrong = MarkWrongBits(window, mark);
    if (wrong < 0) continue;
    found = true;
    r.data_sync_frame = e.frame;
    Found(d, e.frame, type, wrong);
  }
  if (!d.Run.StopRequested) d.Run.ErrorText = "End of file";
  return found && !d.Reader.SoundEnded && !d.Run.StopRequested;
}

}  // namespace

bool FindMark(Decoder& d, RecoveryState& r, SyncType type) {
  return type == SyncType::kHeader ? FindHeaderSync(d, r)
                                   : FindDataSync(d, r, static_cast<uint8_t>(type));
}

bool RecoverSync(Decoder& d, RecoveryState& r, SyncType type) {
  const bool found = FindMark(d, r, type);
  if (!found && d.Reader.SoundEnded && d.Run.SegmentCounter > 0) GiveUpWaitingDisk(d, r);
  return found;
}

}  // namespace decoder::recovery
