// Reading a segment again with other settings, from a little before its
// type-0 sync mark, and taking what the readings say together.
#include "decoder/recovery/retry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "decoder/recovery/gap_bridge.h"
#include "decoder/recovery/marks.h"
#include "decoder/recovery/slips.h"
#include "decoder/recovery/whole_cycles.h"

namespace decoder::recovery {

namespace {

constexpr double kBackBits = 80 + 48;  // the mark and some of the 0 bits before it
constexpr int kSearchBits = 800;       // the mark must come within so many bits
// The repairs tried with each combination of slips, per segment; the
// combinations tried at most; the least sure bits of a packet a slip is put at.
constexpr size_t kSlipCandidates = 3000;
constexpr size_t kSlipExpansions = 1000;
constexpr size_t kSlipCombinations = 256;
constexpr size_t kSlipPlaces = 4;
// The work a gap's bridge may take when the search has spent the rest.
constexpr int64_t kBridgeWork = int64_t{32} * kImageSize;
// The repairs of a segment whose check byte held, tried last with the failed
// ones as read.
constexpr size_t kHeldCandidates = 64;
constexpr size_t kSlipPairs = 64;
// The pairs the disk's CRC matches, tried first.
constexpr size_t kCrcPairs = 8;
// What proving one pair of slips may cost: a pair is chosen so that its
// check byte holds, so it is the reading as it stands or a few repairs.
constexpr size_t kPairCandidates = 16;
constexpr size_t kPairExpansions = 2;
// Work kept from the searches before the last stage for its pairs of
// slips: those searches use up the pool on readings only slips put right.
constexpr int64_t kPairsWork = static_cast<int64_t>(
    kSlipPairs * (kPairExpansions * kImageSize + kPairCandidates * kRepairWork));

int64_t FrameBytes(const SampleFormat& f) {
  return (f.StereoSound ? 2 : 1) * (f.SixteenBitSound ? 2 : 1);
}

std::vector<const SegmentRead*> Reads(const RecoveryState& r, size_t last) {
  std::vector<const SegmentRead*> reads;
  for (size_t i = 0; i <= last; ++i) reads.push_back(&r.disk[i]->read);
  return reads;
}

// The segment read again with settings; none when its mark is not found.
// With wave, what the reading went over is kept there.
std::optional<SegmentRead> ReadAgain(Decoder& d, const RecoveryState& r, const DiskSegment& s,
                                     const SourceSettings& settings, int flip = 0,
                                     KeptWave* wave = nullptr) {
  const int polarity = s.polarity ^ flip;
  const auto back = static_cast<int64_t>(kBackBits * s.short_frames);
  BitSource source(settings, r.rate_hz, r.nominal_short_frames, SeekFrame(d, s.sync_frame - back));
  source.ReadOnly(polarity);
  source.Warm(s.level, polarity, s.short_frames, s.ratio);
  source.Keep(wave);
  const Bits80 mark = SyncPattern(0);
  Bits80 window;
  BitEvent e;
  for (int bits = 0; bits < kSearchBits && source.Next(d, polarity, e); ++bits) {
    if (e.gap) {
      window = Bits80{};
      continue;
    }
    window.Push(e.value);
    if (MarkWrongBits(window, mark) < 0) continue;
    if (wave) wave->field = wave->ends.size();
    SegmentRead read = ReadDataField(d, source, polarity, s.read.size, false);
    if (!read.complete) return std::nullopt;
    return read;
  }
  return std::nullopt;
}

// Two readings of the same bits: each bit as their confidences together say.
void Combine(SegmentRead& into, const SegmentRead& other) {
  for (size_t i = 0; i < into.values.size(); ++i) {
    const int a = into.values[i] ? into.confidence[i] : -into.confidence[i];
    const int b = other.values[i] ? other.confidence[i] : -other.confidence[i];
    const int sum = a + b;
    if (sum != 0) into.values[i] = sum > 0 ? 1 : 0;
    into.confidence[i] = static_cast<uint8_t>(std::min(255, std::abs(sum)));
  }
}

// Takes a new reading of a segment: one whose check byte holds in place of
// one that failed, one without gaps in place of one with them, and one of
// the same bits together with the old.
bool Take(DiskSegment& s, SegmentRead&& again) {
  const std::vector<uint8_t> bytes = BytesOf(again);
  const bool holds = again.gaps.empty() && Syndrome(bytes) == 0;
  if (holds && !s.check_held) {
    s.read = std::move(again);
    s.bytes = bytes;
    s.check_held = true;
    return true;
  }
  if (!s.read.gaps.empty() && again.gaps.empty()) {
    s.read = std::move(again);
    s.bytes = bytes;
    s.check_held = holds;
    return true;
  }
  if (!s.read.gaps.empty() || !again.gaps.empty() || s.read.values.size() != again.values.size()) {
    return false;
  }
  const std::vector<uint8_t> before = BytesOf(s.read);
  Combine(s.read, again);
  s.bytes = BytesOf(s.read);
  s.check_held = Syndrome(s.bytes) == 0;
  return s.bytes != before;  // nothing new to prove otherwise
}

std::string ReadAgainText(size_t segment, size_t setting, int flip) {
  return "Recovery: segment " + NumberText(static_cast<int32_t>(segment) + 1) +
         " read again with setting " + NumberText(static_cast<int32_t>(setting)) +
         (flip ? " in the other polarity" : "");
}

// Readings that took the place of others and stand alone (their
// confidences are of other half-cycles), once the disk's proof has been
// tried with them: each is given back where the proof failed and its check
// byte did not come to hold, and the log says which, each under its own
// line (told). Returns how many were given back.
size_t GiveBackUnproved(Decoder& d, RecoveryState& r, const Proof& proof,
                        std::vector<std::pair<size_t, DiskSegment>>& before,
                        const std::function<std::string(size_t)>& told) {
  size_t given_back = 0;
  for (auto& [i, old_segment] : before) {
    DiskSegment& s = *r.disk[i];
    const bool back = !proof.proved && (!s.check_held || old_segment.check_held);
    given_back += back ? 1 : 0;
    const bool now_held = s.check_held && !old_segment.check_held;
    LogLine(d, told(i) + (back       ? ": no better, the reading before is kept"
                          : now_held ? ": its check byte holds"
                                     : ""));
    if (back) s = std::move(old_segment);
  }
  return given_back;
}

// A proof of the readings as they stand, no repair tried.
ProofBudget AsReadOnly() {
  ProofBudget one;
  one.candidates = 1;
  one.expansions = 1;
  one.combinations = 1;
  return one;
}

// The segments read the quick way, read again in full: their quick readings
// together are not proved by the disk's CRC (a check byte can hold by
// chance). The reading goes on from where it was.
void ReadQuickInFull(Decoder& d, RecoveryState& r, size_t last) {
  Reader& reader = d.Reader;
  const ReaderMark resume_at = Mark(reader);
  const int64_t position = d.Run.SamplePosition;
  const bool ended = reader.SoundEnded;
  LogLine(d, "Recovery: the disk's CRC does not prove its quick reading; it is read again in full");
  for (size_t i = 0; i <= last; ++i) {
    if (r.disk[i]->quick) ReadInFull(d, *r.disk[i], false);
  }
  Return(reader, resume_at);
  reader.SoundEnded = ended;
  d.Run.SamplePosition = position;
}

// Tries the bridge of every segment with a gap: the disk is proved when one
// is; a gap that several fillings fit, or whose one filling has too many
// unknown bits to be proved, is said in the log and left.
void BridgeGaps(Decoder& d, RecoveryState& r, size_t last, Proof& proof, int64_t* work_left) {
  for (size_t i = 0; i <= last; ++i) {
    DiskSegment& s = *r.disk[i];
    if (s.read.gaps.empty()) continue;
    size_t fillings = 0;
    const std::vector<GapBridge> bridges = GapBridges(Reads(r, last), i, work_left, &fillings);
    if (fillings > 1) {
      LogLine(d, "Recovery: segment " + NumberText(static_cast<int32_t>(i) + 1) +
                     " has a gap that several fillings fit with its check byte and the CRC;"
                     " not bridged");
    }
    if (bridges.empty()) continue;
    if (bridges.front().chance > kMostChanceProved) {
      LogLine(d, "Recovery: segment " + NumberText(static_cast<int32_t>(i) + 1) +
                     " has a gap of too many bits for its check byte and the CRC to prove"
                     " a filling; not bridged");
      continue;
    }
    const SegmentRead as_read = s.read;
    const ProofBudget one = AsReadOnly();
    Proof found;
    size_t proved = 0;
    size_t which = 0;
    for (size_t k = 0; k < bridges.size() && proved < 2; ++k) {
      s.read = bridges[k].read;
      Proof p = FindProof(Reads(r, last), one);
      if (!p.proved) continue;
      if (++proved == 1) {
        found = std::move(p);
        which = k;
      }
    }
    if (proved != 1) {
      s.read = as_read;
      continue;
    }
    s.read = bridges[which].read;
    s.bytes = BytesOf(s.read);
    s.check_held = Syndrome(s.bytes) == 0;
    found.expansions += proof.expansions;
    proof = std::move(found);
    LogLine(d, "Recovery: segment " + NumberText(static_cast<int32_t>(i) + 1) + " had a gap of " +
                   NumberText(static_cast<int32_t>(bridges[which].bits)) +
                   " bits, solved from its check byte and the CRC");
    return;
  }
}

}  // namespace

int64_t SeekFrame(Decoder& d, int64_t frame) {
  Reader& reader = d.Reader;
  const int64_t bytes = FrameBytes(d.Format);
  int64_t at = std::max<int64_t>(0, frame) * bytes;
  at += at % 2;  // as SeekSound moves it
  SeekSound(reader, at);
  reader.SoundEnded = false;  // the recording may have ended after the disk's last segment
  reader.BytesRead = at;      // the progress bar shows where this is
  return at / bytes;
}

Proof ProveWithRetries(Decoder& d, RecoveryState& r, size_t last) {
  // One pool of work for the first reading and every other setting.
  SearchWork work(r, d);
  ProofBudget budget;
  budget.work_left = work.left();
  const StopAsked stop = [&d] { return AskedToStop(d); };
  // A quick reading stands only where the CRC proves it as read; otherwise
  // the search and the other settings start from the full reading.
  bool quick = false;
  for (size_t i = 0; i <= last; ++i) quick = quick || r.disk[i]->quick.has_value();
  if (quick) {
    Proof as_read = FindProof(Reads(r, last), AsReadOnly());
    if (as_read.proved) return as_read;
    ReadQuickInFull(d, r, last);
    if (d.Run.StopRequested) return as_read;
  }
  Proof proof = FindProof(Reads(r, last), budget, stop);
  if (proof.proved || d.Run.StopRequested) return proof;
  const int64_t kept_back = std::clamp<int64_t>(*work.left() / 8, 0, kPairsWork);
  *work.left() -= kept_back;
  const bool held = r.EveryCheckByteHeld(last);

  Reader& reader = d.Reader;
  const ReaderMark resume_at = Mark(reader);
  const int64_t position = d.Run.SamplePosition;
  const bool ended = reader.SoundEnded;
  size_t expansions = proof.expansions;
  // Whether the readings as they now stand were never proved together.
  bool untried = false;
  // Reading again costs no search: every setting is read even when the work
  // is spent, and its reading is still tried as it stands.
  // Each setting in the polarity the header was read in, then each in the
  // other: the polarity chosen by the header may read the data worse.
  const size_t n = r.variants.size();
  for (size_t t = 1; t < 2 * n && !proof.proved && !d.Run.StopRequested; ++t) {
    const size_t v = t % n;
    const int flip = t < n ? 0 : 1;
    size_t taken = 0;  // readings changed
    // Readings the other polarity's took the place of, given back when the
    // disk is not proved with them and their check byte did not come to hold.
    std::vector<std::pair<size_t, DiskSegment>> before;
    for (size_t i = 0; i <= last; ++i) {
      DiskSegment& s = *r.disk[i];
      if (!held && s.check_held) continue;
      std::optional<SegmentRead> again = ReadAgain(d, r, s, r.variants[v], flip);
      if (!again) continue;
      const bool was_held = s.check_held;
      if (flip && again->gaps.empty()) {
        // The other polarity's reading stands alone: its confidences are
        // of other half-cycles.
        before.emplace_back(i, s);
        s.bytes = BytesOf(*again);
        s.check_held = Syndrome(s.bytes) == 0;
        s.read = std::move(*again);
      } else if (!Take(s, std::move(*again))) {
        continue;
      }
      ++taken;
      // A reading in the other polarity is told once the proof shows
      // whether it stays.
      if (before.empty() || before.back().first != i) {
        LogLine(d, ReadAgainText(i, v, flip) +
                       (s.check_held && !was_held ? ": its check byte holds" : ""));
      }
    }
    if (taken == 0) continue;
    proof = FindProof(Reads(r, last), budget, stop);
    expansions += proof.expansions;
    const size_t given_back =
        GiveBackUnproved(d, r, proof, before, [&](size_t i) { return ReadAgainText(i, v, flip); });
    // Some kept beside others given back (the other polarity's reading of
    // one segment, whose check byte now holds, with the rest as read
    // before): the readings as they now stand were not proved together.
    // All given back: they stand as before this setting.
    if (given_back == 0) untried = false;
    if (given_back > 0 && given_back < taken) untried = true;
    if (proof.proved) break;
  }
  // Then the first setting's reading of the failed segments with their
  // cycles decided again from the whole wave over them, where a codec may
  // have moved the crossings inside them: in the polarity the header was
  // read in, then in the other, which a codec's damage may have left with
  // fewer doubtful cycles. Each stands alone, given back when the disk is
  // not proved with it and its check byte did not come to hold.
  for (int flip = 0; flip < 2 && !proof.proved && !d.Run.StopRequested; ++flip) {
    std::vector<std::pair<size_t, DiskSegment>> before;
    for (size_t i = 0; i <= last; ++i) {
      DiskSegment& s = *r.disk[i];
      if (!held && s.check_held) continue;
      KeptWave wave;
      const std::optional<SegmentRead> again = ReadAgain(d, r, s, r.variants[0], flip, &wave);
      std::optional<SegmentRead> decided;
      if (again) decided = DecideWholeCycles(*again, wave);
      if (!decided) continue;
      before.emplace_back(i, s);
      s.bytes = BytesOf(*decided);
      s.check_held = Syndrome(s.bytes) == 0;
      s.read = std::move(*decided);
    }
    if (before.empty()) continue;
    proof = FindProof(Reads(r, last), budget, stop);
    expansions += proof.expansions;
    const size_t given_back = GiveBackUnproved(d, r, proof, before, [flip](size_t i) {
      return "Recovery: segment " + NumberText(static_cast<int32_t>(i) + 1) +
             " read again with its cycles decided from the whole wave" +
             (flip ? " in the other polarity" : "");
    });
    if (given_back == 0) untried = false;
    if (given_back > 0 && given_back < before.size()) untried = true;
  }
  // A gap too long for the repair search: its bits solved from the check
  // byte and the CRC over every layout of the packets it allows. Taken only
  // when one bridge alone is proved. It costs an expansion of the image or
  // so for each layout that fits, little beside the search: where the search
  // spent the work, the bridge still has an allowance of its own.
  if (!proof.proved && !d.Run.StopRequested) {
    const int64_t allowed = std::max(*work.left(), kBridgeWork);
    int64_t left = allowed;
    BridgeGaps(d, r, last, proof, &left);
    *work.left() -= allowed - left;
  }
  // Last, a bit lost or doubled in failed segments (frames the sound card
  // lost or repeated): where their packets show one, each such reading is
  // proved with the other segments' repairs. Nothing of it is needed once
  // the disk is proved.
  *work.left() += kept_back;
  if (!proof.proved && !d.Run.StopRequested) {
    ProofBudget few;
    few.expansions = kSlipExpansions * (last + 1);
    few.candidates = kSlipCandidates * (last + 1);
    few.work_left = work.left();
    // Each failed segment as read or with one of its slips that fit; every
    // combination of them, as long as there are not too many.
    std::vector<size_t> failed;
    std::vector<SegmentRead> as_read;
    std::vector<std::vector<Slip>> fit;
    std::vector<std::vector<SlipsAndFlips>> fit_pairs;
    std::vector<bool> of_first;  // its slips and pairs undo those of the first reading
    // The first setting's reading of a failed segment, for pairs of slips:
    // readings taken together with others of other settings hold bits of
    // both, and their slips no longer stand out. Read again when asked for
    // rather than kept from the first reading on: a long field's copy would
    // be held through every stage.
    std::vector<std::optional<SegmentRead>> first_reads;
    const auto first_of = [&](size_t k) -> SegmentRead* {
      if (!first_reads[k]) {
        first_reads[k] = ReadAgain(d, r, *r.disk[failed[k]], r.variants[0]);
        if (!first_reads[k]) first_reads[k] = SegmentRead{};  // its mark is not found again
      }
      return &*first_reads[k];
    };
    std::vector<size_t> rests;
    size_t combinations = 1;
    // What each segment expands to as read: a failed one must make up the
    // rest of the image.
    std::vector<size_t> lengths;
    for (size_t i = 0; i <= last; ++i)
      lengths.push_back(ExpandedLength(r.disk[i]->read, i == last));
    for (size_t i = 0; i <= last; ++i) {
      if (r.disk[i]->check_held) continue;
      failed.push_back(i);
      // Each combination puts its own reading in its place; as read is put
      // back at the end.
      as_read.push_back(std::move(r.disk[i]->read));
      size_t rest = kImageSize;
      for (size_t j = 0; j <= last; ++j) {
        if (j == i) continue;
        rest = lengths[j] == 0 || lengths[j] >= rest ? 0 : rest - lengths[j];
        if (rest == 0) break;
      }
      rests.push_back(rest);
      fit.push_back(SlipsByPackets(as_read.back(), i == last, rest, kSlipPlaces));
      fit_pairs.emplace_back();
      of_first.push_back(false);
      combinations *= fit.back().size() + 1;
      if (combinations > kSlipCombinations) break;
    }
    const auto others_held = [&](size_t i) {
      for (size_t j = 0; j <= last; ++j)
        if (j != i && !r.disk[j]->check_held) return false;
      return true;
    };
    // Where no one slip fits, two in turn; as long as the combinations
    // stay few.
    first_reads.resize(failed.size());
    for (size_t k = 0; k < fit.size() && combinations <= kSlipCombinations; ++k) {
      if (!fit[k].empty()) continue;
      const bool end = failed[k] == last;
      std::vector<SlipPair> pairs = SlipPairsByPackets(as_read[k], end, rests[k], kSlipPairs);
      if (pairs.empty()) {
        of_first[k] = true;
        pairs = SlipPairsByPackets(*first_of(k), end, rests[k], kSlipPairs);
      }
      // With the disk's other segments held, the pairs its CRC matches,
      // with the bits read wrong besides, come first: those the check byte
      // alone holds for are mostly chance.
      std::vector<SlipsAndFlips> choices;
      if (others_held(failed[k])) {
        DiskAround around;
        for (size_t j = 0; j <= last; ++j) {
          if (j == failed[k]) continue;
          std::vector<uint8_t> field = BytesOf(r.disk[j]->read);
          field.resize(static_cast<size_t>(r.disk[j]->read.size));
          (j < failed[k] ? around.before : around.after).push_back(std::move(field));
        }
        // At most half the work kept for the pairs: those the check byte
        // holds for still get theirs.
        const int64_t allowed = std::min(*work.left(), kPairsWork / 2);
        int64_t left = allowed;
        choices = SlipPairsByCrc(as_read[k], around, rests[k], kCrcPairs, &left);
        if (choices.empty()) {
          choices = SlipPairsByCrc(*first_of(k), around, rests[k], kCrcPairs, &left);
          if (!choices.empty() && !of_first[k]) pairs.clear();
          of_first[k] = of_first[k] || !choices.empty();
        } else if (of_first[k]) {
          pairs.clear();
          of_first[k] = false;
        }
        *work.left() -= allowed - left;
      }
      if (pairs.empty() && choices.empty()) {
        // One slip in the first reading with a few wrong bits besides (one
        // in a run's count leaves the field a power of two bytes off): the
        // slips the check byte and the least sure bits point at, each proved
        // with the few repairs they need.
        SegmentRead& first = *first_of(k);
        std::vector<Slip> slips;
        // A gap's bits counted otherwise: the count whose reading has such a
        // slip, the gap's bits left to the repairs.
        if (first.gaps.empty()) slips = SlipsByPackets(first, end, rests[k], kSlipPairs, true);
        for (const size_t count : first.gaps.empty() ? std::vector<size_t>{} : GapCounts(first)) {
          SegmentRead counted = GapCounted(first, count);
          slips = SlipsByPackets(counted, end, rests[k], kSlipPairs, true);
          if (slips.empty()) continue;
          first = std::move(counted);
          break;
        }
        slips.resize(std::min(slips.size(), kSlipCombinations / combinations - 1));
        combinations *= slips.size() + 1;
        fit[k] = std::move(slips);
        continue;
      }
      for (const SlipPair& pair : pairs) choices.push_back({pair, {}});
      if (combinations * (choices.size() + 1) > kSlipCombinations) continue;
      combinations *= choices.size() + 1;
      fit_pairs[k] = std::move(choices);
    }
    // Choice n of a segment: 0 as read, then its slips, then its pairs; put
    // in the segment's place over the choice before, in the same buffers (a
    // long field's copies made anew for each combination scatter the heap).
    const auto put_choice = [&](size_t k, size_t n) {
      const SegmentRead& from = n == 0 || !of_first[k] ? as_read[k] : *first_of(k);
      SegmentRead& read = r.disk[failed[k]]->read;
      read.values.reserve(from.values.size() + 2);
      read.confidence.reserve(from.confidence.size() + 2);
      read = from;
      if (n == 0) return;
      if (n <= fit[k].size()) return UndoSlip(read, fit[k][n - 1]);
      const SlipsAndFlips& pair = fit_pairs[k][n - 1 - fit[k].size()];
      for (const size_t f : pair.flips) {
        read.values[f] ^= 1;
        read.confidence[f] = 0;
      }
      UndoSlip(read, pair.slips[1]);
      UndoSlip(read, pair.slips[0]);
    };
    std::vector<size_t> pick(failed.size(), 0);
    // The choice each segment's place holds; none yet (read as read was
    // taken out of it).
    std::vector<size_t> shown(failed.size(), SIZE_MAX);
    // Every segment as read first, where the readings as they stand were
    // not yet proved together.
    for (size_t c = untried ? 0 : 1;
         c < combinations && (c == 0 || combinations <= kSlipCombinations) && !proof.proved &&
         !d.Run.StopRequested && (c == 0 || *work.left() > 0);
         ++c) {
      // The next combination: pick counts up, each place from 0 (as read) to
      // its number of slips.
      for (size_t k = 0; k < pick.size() && c > 0; ++k) {
        if (++pick[k] <= fit[k].size() + fit_pairs[k].size()) break;
        pick[k] = 0;
      }
      bool pair = false;
      for (size_t k = 0; k < failed.size(); ++k) {
        if (shown[k] != pick[k]) put_choice(k, pick[k]);
        shown[k] = pick[k];
        pair = pair || pick[k] > fit[k].size() || (pick[k] > 0 && of_first[k]);
      }
      ProofBudget budget_now = few;
      if (pair) {
        budget_now.candidates = kPairCandidates * (last + 1);
        budget_now.expansions = kPairExpansions * (last + 1);
      }
      proof = FindProof(Reads(r, last), budget_now, stop);
      expansions += proof.expansions;
    }
    // Frames lost at two places of one segment may leave two wrong bits in
    // one column of it, its check byte held: where some segment held and
    // some failed, every failed one as read with the cheapest such repairs
    // of the others.
    const bool some_held = failed.size() <= last;
    if (!proof.proved && !d.Run.StopRequested && *work.left() > 0 && !failed.empty() && some_held) {
      for (size_t k = 0; k < failed.size(); ++k) r.disk[failed[k]]->read = as_read[k];
      std::fill(pick.begin(), pick.end(), 0);
      ProofBudget beside = few;
      beside.held_candidates = kHeldCandidates;
      proof = FindProof(Reads(r, last), beside, stop);
      expansions += proof.expansions;
    }
    for (size_t k = 0; k < failed.size(); ++k) {
      DiskSegment& s = *r.disk[failed[k]];
      if (!proof.proved) {
        s.read = std::move(as_read[k]);
        continue;
      }
      if (pick[k] == 0) continue;
      s.bytes = BytesOf(s.read);
      s.check_held = Syndrome(s.bytes) == 0;
      LogLine(d, "Recovery: segment " + NumberText(static_cast<int32_t>(failed[k]) + 1) +
                     " lost or gained a bit where frames were lost");
    }
  }
  proof.expansions = expansions;
  Return(reader, resume_at);
  reader.SoundEnded = ended;
  d.Run.SamplePosition = position;
  return proof;
}

}  // namespace decoder::recovery
