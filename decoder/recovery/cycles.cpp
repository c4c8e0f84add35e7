// From crossings to bits, for one polarity.
#include <algorithm>
#include <cmath>

#include "decoder/recovery/cycles.h"

namespace decoder::recovery {

namespace {

constexpr double kMinRatio = 1.3;
constexpr double kMaxRatio = 1.75;
constexpr size_t kCalibrationCycles = 16;
// The calibration cycles must agree this well: a leader of 0 bits does.
constexpr double kCalibrationSpread = 1.3;
// Lengths, in short cycles or long ones, at which a cycle is no cycle.
constexpr double kPieceBelow = 0.55;   // a piece split off by noise
constexpr double kSilenceAbove = 300;  // so many short cycles: the tape has stopped
// A merged pair's bits, and a long cycle joined from two, are worth this
// share of a single cycle's at the same margin; a pair's dip weighs so much
// more than its halves' lengths.
constexpr double kPairConfidenceShare = 0.5;
constexpr double kDipWeight = 4;
constexpr double kSpreadRate = 0.01;
constexpr double kSwitchBelow = 0.8;  // another measure is used when this much tighter
constexpr double kMaxError = 0.15;
constexpr double kMaxVelocity = 0.01;
constexpr double kMaxStep = 0.03;
constexpr double kSlowRate = 0.005;
constexpr double kSlowLow = 0.7;
constexpr double kSlowHigh = 1.45;
constexpr double kJitterRate = 0.02;
constexpr double kTypical = 0.95;  // of half the gap between the lengths
constexpr double kLeanRate = 0.02;
constexpr double kMinLean = -0.2;
constexpr double kMaxLean = 0.4;
// Cycles that fit neither length: when this share of the last few dozen
// does, the wave is no tape signal (hiss between blocks) or the tracker has
// lost it, and the lengths are learnt afresh.
constexpr double kOddRate = 1.0 / 32;
constexpr double kOddLimit = 0.25;
// The averages that die away on a clean wave stop here: below it the
// processor slows down for the numbers, and nothing here tells them apart.
constexpr double kTiny = 1e-12;
constexpr unsigned kRetuneCycles = 8;

// Two crossings closer than this, in short cycles, bound no half-cycle of
// the tape: a lossy encoder's ripple crossed zero and back
// inside one half, and the three halves are one.
constexpr double kSliverBelow = 0.25;
// Unless the one half they leave would be longer than this, in short cycles:
// more than half a long cycle, so the sliver is what is left of a half whose
// frames the sound card lost, and it is a half of its own.
constexpr double kSliverHalfBelow = 0.9;
// A half-cycle split in two by the wave turning over: one piece shorter
// than the first share of a short half, the other than the second (the
// averaging before the crossings can lengthen one piece of a long half to
// a whole short half), together between these shares of a short half and
// of a long one.
constexpr double kShortPieceOfHalf = 0.6;
constexpr double kPieceOfHalf = 1.1;
constexpr double kOneHalfFrom = 0.9;
constexpr double kOneHalfTo = 1.15;
// Where the wave turns over close to a crossing, the piece between them can
// be too short to come through the averaging: a half between these shares of
// a short cycle may be two.
constexpr double kSwallowedFrom = 0.9;
constexpr double kSwallowedTo = 1.6;
// Where the wave lingers near zero at a long cycle's middle crossing, a
// lossy encoder's noise can cross it three times: two cycles shorter than a
// short one, their inner halves each shorter than this share of a short
// cycle, together nearer a long cycle than two short ones, are one long one.
constexpr double kLingerPiece = 0.4;
constexpr double kLingerPieces = 0.72;  // the two together
// Where the wave may have turned over, the crossings read ahead both ways,
// and by how many fewer cycles of two differing halves the turned way must
// read to be taken.
constexpr int kTurnMargin = 2;
// The share of recent cycles whose halves differ, and below which the
// reader counts as pairing them the right way before a turn.
constexpr double kMixedRate = 1.0 / 32;
constexpr double kMixedBefore = 0.2;

}  // namespace

CycleReader::CycleReader(bool rising_start, const TrackerSettings& t)
    : rising_start_(rising_start), settings_(t) {
  SetRatio(kNominalRatio);
  gain_ = std::clamp(settings_.gain / jitter_, settings_.min_gain, settings_.max_gain);
  spread_.fill(0.06);
  spread_[0] = 0.05;  // the whole cycle until another measure proves tighter
  calibration_.reserve(kCalibrationCycles);
}

void CycleReader::Warm(double short_frames, double ratio) {
  short_ = slow_ = short_frames;
  per_short_ = 1 / short_;
  SetRatio(ratio);
  longs_seen_ = 64;
  calibrated_ = true;
}

void CycleReader::Take(const Crossing& c, EventQueue& out) {
  if (!before_.empty()) {
    ahead_.push_back(c);
    if (ahead_.size() == kLookAhead) Resolve(out);
    return;
  }
  if (sliver_held_) {
    // The crossing after a sliver says how long the one half would be.
    sliver_held_ = false;
    if (passed_ < 0 || c.time - passed_ < kSliverHalfBelow * short_) {
      sliver_dip_ = (sliver_.time + held_.time) / 2;
      held_ = c;
      return;
    }
    // Not a sliver: its second crossing may still bound one with this. Or
    // the wave turned over late in a half, the short piece after it.
    if (SplitsOneHalf(held_.time - passed_, sliver_.time - held_.time)) {
      const Turn t = TurnOver(c, true);
      if (t == Turn::kLater) return;
      if (t == Turn::kKeep) Pass(held_, out);
      if (t == Turn::kFlip) rising_start_ = !rising_start_;
    } else {
      Pass(held_, out);
    }
    held_ = sliver_;
  }
  if (holding_) {
    if (calibrated_ && c.time - held_.time < kSliverBelow * short_) {
      sliver_held_ = true;
      sliver_ = c;
      return;
    }
    if (calibrated_ && passed_ >= 0 && SplitsOneHalf(held_.time - passed_, c.time - held_.time)) {
      // The wave turned over inside a half-cycle (two recordings spliced):
      // the crossing is dropped, and from here on cycles start at the other
      // kind of crossing. (Where the piece after the crossing is a sliver,
      // the same is found above, once the crossing after it has come.)
      const Turn t = TurnOver(c, false);
      if (t == Turn::kLater) return;
      if (t == Turn::kFlip) {
        rising_start_ = !rising_start_;
        held_ = c;
        return;
      }
    }
    if (calibrated_ && TurnedInSwallowedPiece(c.time - held_.time)) {
      // The wave turned over with a piece of a half-cycle too short for the
      // averaging: it and the crossing after it are gone, and one half as
      // long as two is left. The crossing between the two is put back at
      // its middle, and cycles start at the other kind of crossing.
      const Turn t = TurnOver(c, false);
      if (t == Turn::kLater) return;
      if (t == Turn::kFlip) {
        Pass(held_, out);
        Pass(Crossing{(held_.time + c.time) / 2, !held_.rising}, out);
        rising_start_ = !rising_start_;
        held_ = c;
        return;
      }
    }
    Pass(held_, out);
  }
  held_ = c;
  holding_ = true;
}

// Codec noise near a crossing can make the same two short pieces where the
// wave did not turn over: the reader is copied as it was before this
// crossing, and the decision waits until the crossings after it have been
// paired both ways (Resolve). The copy that reads them again takes the way
// it is given.
CycleReader::Turn CycleReader::TurnOver(const Crossing& c, bool after_sliver) {
  if (turn_ == Turn::kLater) {
    before_.push_back(*this);
    before_.back().sliver_held_ = after_sliver;
    ahead_.assign(1, c);
    return Turn::kLater;
  }
  const Turn t = turn_;
  turn_ = Turn::kKeep;  // only the first is given; the rest are kept
  return t;
}

void CycleReader::End(EventQueue& out) {
  if (!before_.empty()) Resolve(out);
}

void CycleReader::Resolve(EventQueue& out) {
  // Paired the wrong way, a cycle's two halves are of different bits
  // wherever the bits change: one short, one long. The crossings ahead are
  // paired both ways and the halves of differing lengths counted.
  const double split = short_ * (1 + ratio_) / 4;
  int mixed[2] = {0, 0};
  for (size_t i = 0; i + 2 < ahead_.size(); ++i) {
    const bool first_long = ahead_[i + 1].time - ahead_[i].time > split;
    const bool second_long = ahead_[i + 2].time - ahead_[i + 1].time > split;
    if (first_long != second_long) ++mixed[i % 2];
  }
  // Kept, cycles start at crossings of the kind they started at before.
  const size_t kept = ahead_.front().rising == before_.front().rising_start_ ? 0 : 1;
  // A reader whose own cycles already had halves of differing lengths was
  // pairing them the other way before this crossing too (a smooth wave read
  // in the polarity that is not its own): no turn is shown there.
  const bool flip = before_.front().mixed_ < kMixedBefore &&
                    mixed[1 - kept] + kTurnMargin <= mixed[kept] &&
                    4 * mixed[1 - kept] <= mixed[kept];
  CycleReader chosen = before_.front();
  chosen.turn_ = flip ? Turn::kFlip : Turn::kKeep;
  std::vector<Crossing> ahead = std::move(ahead_);
  *this = std::move(chosen);
  for (const Crossing& c : ahead) Take(c, out);
  turn_ = Turn::kLater;
}

// Two pieces as long together as one half, one of them too short to be a
// half of its own: a crossing lies inside a half-cycle, with none to pair it.
bool CycleReader::SplitsOneHalf(double before, double after) const {
  const double half = short_ / 2;
  const double long_half = half * ratio_;
  const double both = before + after;
  return std::min(before, after) < kShortPieceOfHalf * half &&
         std::max(before, after) < kPieceOfHalf * half && both > kOneHalfFrom * half &&
         both < kOneHalfTo * long_half;
}

// A half clearly longer than a long half (three quarters of a short cycle),
// and up to two long halves with some room: two halves whose crossing
// between them went with a swallowed piece. A lost crossing pair or lost
// frames can leave the same; the crossings after it tell them apart.
bool CycleReader::TurnedInSwallowedPiece(double half_frames) const {
  return half_frames > kSwallowedFrom * short_ && half_frames < kSwallowedTo * short_;
}

bool CycleReader::LingeredLong(const Halves& a, const Halves& b) const {
  const double both = a.Total() + b.Total();
  const double long_frames = short_ * ratio_;
  return a.second < kLingerPiece * short_ && b.first < kLingerPiece * short_ &&
         a.second + b.first < kLingerPieces * short_ && a.Total() < short_ && b.Total() < short_ &&
         std::abs(both - long_frames) < std::abs(both - 2 * short_);
}

void CycleReader::Pass(const Crossing& c, EventQueue& out) {
  const double dip = sliver_dip_ >= 0 ? sliver_dip_ : c.dip;
  sliver_dip_ = -1;
  passed_ = c.time;
  if (c.rising != rising_start_) {
    middle_ = c.time;
    middle_dip_ = dip;
    return;
  }
  if (start_ < 0 || middle_ < start_) {
    start_ = c.time;
    return;
  }
  const Halves h{middle_ - start_, c.time - middle_, c.time, middle_dip_, dip};
  start_ = c.time;
  const double split = short_ * (1 + ratio_) / 4;
  const bool mixed = (h.first > split) != (h.second > split);
  mixed_ += ((mixed ? 1.0 : 0.0) - mixed_) * kMixedRate;
  TakeCycle(h, out);
}

void CycleReader::TakeCycle(const Halves& cycle, EventQueue& out) {
  if (!calibrated_) {
    Calibrate(cycle, out);
    return;
  }
  const double long_frames = short_ * ratio_;
  // Two cycles with one long one at most are told apart by length; beyond
  // that two long cycles are as long as three short ones: a gap whose bits
  // are counted by the repair.
  if (cycle.Total() > (short_ + 3 * long_frames) / 2) {
    Flush(out);
    carrying_ = false;
    have_second_before_ = false;
    have_centre_before_ = false;
    BitEvent gap;
    gap.gap = true;
    gap.frame = static_cast<int64_t>(cycle.end);
    gap.gap_frames = cycle.Total();
    gap.short_frames = short_;
    gap.long_frames = long_frames;
    out.Push(gap);
    if (cycle.Total() > kSilenceAbove * short_) {
      calibrated_ = false;
      calibration_.clear();
    }
    return;
  }
  Halves h = cycle;
  if (carrying_) {
    // Two pieces of one cycle: of the two crossings in between, the one that
    // halves the whole more evenly is the real one.
    carrying_ = false;
    const double start = carry_.end - carry_.Total();
    const double a = carry_.end - carry_.second;  // the piece's own middle
    const double b = h.end - h.second;
    const double middle =
        std::abs((a - start) - (h.end - a)) < std::abs((b - start) - (h.end - b)) ? a : b;
    h = {middle - start, h.end - middle, h.end};
  }
  if (h.Total() < kPieceBelow * short_) {
    carry_ = h;
    carrying_ = true;
    CountOdd(true);
    return;
  }
  if (h.Total() > (long_frames + 2 * short_) / 2) {
    Flush(out);
    DecidePair(h, out);
    CountOdd(true);
    return;
  }
  if (waiting_ && LingeredLong(pending_, h)) {
    // One long cycle whose middle crossing came as three: the middle one is
    // taken, the halves either side of it are the long cycle's.
    pending_ = {pending_.Total(), h.Total(), h.end};
    pending_.joined = true;
    return;
  }
  if (waiting_) Decide(pending_, &h, out);
  if (!calibrated_) {  // the cycle before was one too many that fit no length
    Calibrate(h, out);
    return;
  }
  pending_ = h;
  waiting_ = true;
}

// Counts a cycle that fits neither length; when too many of the last few
// dozen do, the lengths are learnt afresh.
void CycleReader::CountOdd(bool odd) {
  odd_ += ((odd ? 1.0 : 0.0) - odd_) * kOddRate;
  if (odd_ < kTiny) odd_ = 0;
  if (odd_ < kOddLimit) return;
  calibrated_ = false;
  calibration_.clear();
  carrying_ = false;
  waiting_ = false;
  have_second_before_ = false;
  have_centre_before_ = false;
  odd_ = 0;
}

void CycleReader::Calibrate(const Halves& h, EventQueue& out) {
  calibration_.push_back(h);
  if (calibration_.size() < kCalibrationCycles) return;
  std::array<double, kCalibrationCycles> totals{};
  for (size_t i = 0; i < kCalibrationCycles; ++i) totals[i] = calibration_[i].Total();
  std::sort(totals.begin(), totals.end());
  const double low = totals[kCalibrationCycles / 4];
  const double high = totals[3 * kCalibrationCycles / 4];
  if (low <= 0 || high / low > kCalibrationSpread) {
    calibration_.erase(calibration_.begin(), calibration_.begin() + kCalibrationCycles / 2);
    return;
  }
  // The mean without the two longest and shortest: at low rates the lengths
  // come in whole frames, either side of the true one.
  double sum = 0;
  for (size_t i = 2; i < kCalibrationCycles - 2; ++i) sum += totals[i];
  short_ = slow_ = sum / (kCalibrationCycles - 4);
  per_short_ = 1 / short_;
  velocity_ = 0;
  calibrated_ = true;
  for (const Halves& c : calibration_) Decide(c, nullptr, out);
  calibration_.clear();
}

// The cycle still waiting for the next one's first half is decided without it.
void CycleReader::Flush(EventQueue& out) {
  if (!waiting_) return;
  waiting_ = false;
  Decide(pending_, nullptr, out);
}

void CycleReader::Decide(const Halves& h, const Halves* next, EventQueue& out) {
  const double long_frames = short_ * ratio_;
  const double split = (short_ + long_frames) / 2;
  const double half_gap = (long_frames - short_) / 2;
  const double per_half_gap = per_short_ * per_half_gap_short_;
  auto centre = [&](double length) { return length > split ? long_frames : short_; };
  // The whole cycle, freed of what its neighbours add to it (a smooth or
  // filtered wave's crossings lean towards the cycle before or after): the
  // cycle before as decided, the next as its length alone says.
  const double whole = h.Total();
  const double before = have_centre_before_ ? centre_before_ : centre(whole);
  const double after = next ? centre(next->Total()) : centre(whole);
  std::array<double, kEstimates> length{};
  length[0] = (whole - lean_before_ * before - lean_after_ * after) * per_lean_;
  length[1] = whole;
  // Corrected by the next cycle's first half, or by the cycle before's
  // second half, for a smooth wave whose crossings lie a quarter of a cycle
  // from its turning points. (A half alone is no measure: the halves of a
  // wave off its centre line differ.)
  length[2] = next ? 1.5 * h.first + h.second - 0.5 * next->first : whole;
  length[3] = have_second_before_ ? 1.5 * h.second + h.first - 0.5 * second_before_ : whole;
  second_before_ = h.second;
  have_second_before_ = true;

  const double x = length[static_cast<size_t>(chosen_)];
  const uint8_t bit = x > split ? 1 : 0;
  const double margin = std::abs(x - split) * per_half_gap;
  const double share = h.joined ? kPairConfidenceShare : 1;
  const auto confidence = static_cast<uint8_t>(std::min(255.0, margin * kCentreConfidence * share));
  const double expected = bit ? long_frames : short_;
  if (h.joined) {
    // A cycle put together from pieces teaches the tracker nothing.
    Emit(out, bit, confidence, h.end);
    centre_before_ = expected;
    have_centre_before_ = true;
    return;
  }
  // A cycle far from its centre teaches nothing: noise, or a cycle the wave
  // lost part of.
  const bool typical = std::abs(x - expected) < kTypical * half_gap;
  Track(x, bit, typical);
  Emit(out, bit, confidence, h.end);
  if (!typical) {
    have_centre_before_ = false;
    CountOdd(true);
    return;
  }
  CountOdd(false);
  for (size_t k = 0; k < kEstimates; ++k) {
    const double r = (length[k] - expected) * per_half_gap;
    spread_[k] = std::max(spread_[k] + (r * r - spread_[k]) * kSpreadRate, kTiny);
  }
  for (int k = 0; k < kEstimates; ++k) {
    if (spread_[static_cast<size_t>(k)] < kSwitchBelow * spread_[static_cast<size_t>(chosen_)]) {
      chosen_ = k;
    }
  }
  // How much each neighbour leans in, learnt where it differs from the cycle.
  const double per_gap2 = per_half_gap * per_half_gap / 4;
  const double rest = whole - ((1 - lean_before_ - lean_after_) * expected + lean_before_ * before +
                               lean_after_ * after);
  if (have_centre_before_) {
    lean_before_ = std::clamp(lean_before_ + kLeanRate * rest * (before - expected) * per_gap2,
                              kMinLean, kMaxLean);
  }
  if (next) {
    lean_after_ = std::clamp(lean_after_ + kLeanRate * rest * (after - expected) * per_gap2,
                             kMinLean, kMaxLean);
  }
  // The leans move slowly: their divisor is worked out now and then.
  if (++decided_ % kRetuneCycles == 0) per_lean_ = 1 / (1 - lean_before_ - lean_after_);
  centre_before_ = expected;
  have_centre_before_ = true;
}

// A cycle as long as two: a crossing pair was lost. Each pair of lengths,
// with the lost pair in either cycle, foretells the two halves and where in
// the long one the wave dipped back towards zero (the middle of the lost
// half-cycle); the pair that fits best is taken, each bit as sure as the
// best pair with the other value of that bit fits worse.
void CycleReader::DecidePair(const Halves& h, EventQueue& out) {
  const double lengths[2] = {short_, short_ * ratio_};
  const double start = h.end - h.Total();
  std::array<double, 8> error{};  // by first bit, second bit, which cycle lost the pair
  for (size_t a = 0; a < 2; ++a) {
    for (size_t b = 0; b < 2; ++b) {
      const double la = lengths[a], lb = lengths[b];
      // The pair lost in the first cycle's second half, or the second's first.
      const double fits[2][2] = {{la + lb / 2, lb / 2}, {la / 2, la / 2 + lb}};
      const double dips[2] = {start + 0.75 * la, start + la + lb / 4};
      const double seen[2] = {h.first_dip, h.second_dip};
      for (size_t w = 0; w < 2; ++w) {
        const double d0 = fits[w][0] - h.first, d1 = fits[w][1] - h.second;
        double e = d0 * d0 + d1 * d1;
        if (seen[w] >= 0) {
          const double d = dips[w] - seen[w];
          e += kDipWeight * d * d;
        }
        error[a * 4 + b * 2 + w] = e;
      }
    }
  }
  size_t best = 0;
  for (size_t i = 1; i < error.size(); ++i) {
    if (error[i] < error[best]) best = i;
  }
  const uint8_t first = static_cast<uint8_t>(best / 4);
  const uint8_t second = static_cast<uint8_t>(best / 2 % 2);
  // How much worse the best fit with the other value of bit `mask` is.
  const double scale = kCentreConfidence * kPairConfidenceShare / (short_ * (ratio_ - 1));
  auto sureness = [&](size_t mask) {
    double other = 1e300;
    for (size_t i = 0; i < error.size(); ++i) {
      if ((i & mask) != (best & mask)) other = std::min(other, error[i]);
    }
    const double margin = (std::sqrt(other) - std::sqrt(error[best])) * scale;
    return static_cast<uint8_t>(std::clamp(margin, 1.0, 255.0));
  };
  have_second_before_ = false;
  centre_before_ = lengths[second];
  have_centre_before_ = true;
  Emit(out, first, sureness(4), h.end - lengths[second]);
  Emit(out, second, sureness(2), h.end);
}

// The second-order speed loop: the short length follows the cycles, and so
// does its rate of change; a step is kept small and the length stays near
// its slow average, so that a burst of bad cycles cannot lead it to take
// long cycles for short ones.
void CycleReader::Track(double length, uint8_t bit, bool typical) {
  const double expected = bit ? short_ * ratio_ : short_;
  const double per_expected = bit ? per_short_ * per_ratio_ : per_short_;
  const double e = std::clamp((length - expected) * per_expected, -kMaxError, kMaxError);
  jitter_ = std::max(jitter_ + (std::abs(e - error_before_) - jitter_) * kJitterRate, kTiny);
  error_before_ = e;
  // The jitter moves slowly: the gain is worked out from it now and then.
  if (++tracked_ % kRetuneCycles == 0) {
    gain_ = std::clamp(settings_.gain / std::max(jitter_, 1e-6), settings_.min_gain,
                       settings_.max_gain);
  }
  velocity_ = std::clamp(velocity_ + gain_ * gain_ / 6 * e, -kMaxVelocity, kMaxVelocity);
  short_ *= 1 + std::clamp(gain_ * e + velocity_, -kMaxStep, kMaxStep);
  slow_ += (short_ - slow_) * kSlowRate;
  short_ = std::clamp(short_, slow_ * kSlowLow, slow_ * kSlowHigh);
  if (bit && typical) {
    // The ratio is learnt quickly from the first long cycles, then slowly.
    ++longs_seen_;
    const double rate = longs_seen_ < 99 ? 1.0 / (longs_seen_ + 1) : 0.01;
    SetRatio(ratio_ + (length * per_short_ - ratio_) * rate);
  }
  per_short_ = 1 / short_;
}

void CycleReader::SetRatio(double ratio) {
  ratio_ = std::clamp(ratio, kMinRatio, kMaxRatio);
  per_ratio_ = 1 / ratio_;
  per_half_gap_short_ = 2 / (ratio_ - 1);
}

void CycleReader::Emit(EventQueue& out, uint8_t bit, uint8_t confidence, double frame) {
  BitEvent e;
  e.value = bit;
  e.confidence = confidence;
  e.frame = static_cast<int64_t>(frame);
  out.Push(e);
}

}  // namespace decoder::recovery
