// Cycles of one polarity, from one crossing of its kind to the next, turned
// into bits: the cycle's length measured several ways (the way whose clusters
// come out tightest is used), compared with the two cluster centres that a
// speed tracker follows, with the pieces of a cycle that noise split and the
// pairs that it merged put right.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "decoder/recovery/crossings.h"
#include "decoder/recovery/events.h"

namespace decoder::recovery {

constexpr double kNominalRatio = 544.0 / 363.0;  // the C64's long cycle over its short one

struct TrackerSettings {
  // The speed loop's gain is this over the measured jitter of the cycles,
  // within the two limits: a clean wave is followed fast, a noisy one calmly.
  double gain = 0.006;
  double min_gain = 0.06;
  double max_gain = 0.3;
};

class CycleReader {
 public:
  // rising_start: cycles begin at rising crossings (the recording's own
  // polarity) or at falling ones (an inverted recording).
  CycleReader(bool rising_start, const TrackerSettings& t);

  void Take(const Crossing& c, EventQueue& out);
  // The recording has ended: a split half still waiting is weighed on the
  // crossings that came after it, and its cycles are passed on.
  void End(EventQueue& out);

  double short_frames() const { return short_; }
  double ratio() const { return ratio_; }
  // How far the cycles lie from their centres, on average (squared, in
  // halves of the gap between the two lengths): the smaller, the better
  // this polarity reads the recording.
  double spread() const { return spread_[static_cast<size_t>(chosen_)]; }
  // Starts from the centres of an earlier reading of the same recording.
  void Warm(double short_frames, double ratio);

 private:
  struct Halves {
    double first = 0;   // from the cycle's start to the crossing in between
    double second = 0;  // from there to the cycle's end
    double end = 0;
    // Where each half's wave dipped back towards zero (see Crossing); -1 none.
    double first_dip = -1;
    double second_dip = -1;
    bool joined = false;  // one long cycle put together from two read
    double Total() const { return first + second; }
  };
  static constexpr int kEstimates = 4;

  // A crossing held back until the next one shows whether the two bound a
  // sliver of a half-cycle, then into a cycle.
  void Pass(const Crossing& c, EventQueue& out);
  bool SplitsOneHalf(double before, double after) const;
  bool TurnedInSwallowedPiece(double half_frames) const;
  // Whether cycles a and b are one long cycle read with three crossings in
  // its middle.
  bool LingeredLong(const Halves& a, const Halves& b) const;
  // Whether the wave turned over at a split half: later, once the
  // crossings after it have been read both ways.
  enum class Turn { kLater, kKeep, kFlip };
  Turn TurnOver(const Crossing& c, bool after_sliver);
  void Resolve(EventQueue& out);
  void TakeCycle(const Halves& h, EventQueue& out);
  void CountOdd(bool odd);
  void Calibrate(const Halves& h, EventQueue& out);
  void Flush(EventQueue& out);
  void Decide(const Halves& h, const Halves* next, EventQueue& out);
  void DecidePair(const Halves& h, EventQueue& out);
  void Track(double length, uint8_t bit, bool typical);
  void Emit(EventQueue& out, uint8_t bit, uint8_t confidence, double frame);
  void SetRatio(double ratio);

  bool rising_start_;
  TrackerSettings settings_;
  // A split half waiting to be weighed: the reader as it was before it, and
  // the crossings since.
  static constexpr size_t kLookAhead = 160;
  Turn turn_ = Turn::kLater;
  std::vector<CycleReader> before_;
  std::vector<Crossing> ahead_;
  Crossing held_;
  bool holding_ = false;
  double start_ = -1;  // the last crossing of our kind
  double middle_ = -1;
  double middle_dip_ = -1;    // the dip of the half before middle_
  double sliver_dip_ = -1;    // a sliver dropped inside the half under way
  bool sliver_held_ = false;  // sliver_ and held_ bound a sliver, held back
  Crossing sliver_;
  double passed_ = -1;    // the last crossing passed on
  bool waiting_ = false;  // pending_ waits for the next cycle
  Halves pending_;
  bool carrying_ = false;  // carry_ is a piece of a cycle, to be joined to the next
  Halves carry_;
  bool have_second_before_ = false;
  double second_before_ = 0;  // the second half of the cycle before
  bool have_centre_before_ = false;
  double centre_before_ = 0;  // the length of the bit decided before
  // How much of the cycle before and of the next one a cycle's length holds.
  double lean_before_ = 0;
  double lean_after_ = 0;
  double per_lean_ = 1;  // 1 / (1 - lean_before_ - lean_after_), now and then
  unsigned decided_ = 0;
  // Calibration: the first cycles after a reset show the short length.
  bool calibrated_ = false;
  std::vector<Halves> calibration_;
  // The tracker.
  double short_ = 0;  // the short cycle's length in frames
  double ratio_ = 0;  // long over short
  // Their inverses, and the inverse of half the gap between the lengths in
  // short cycles, kept beside them: divisions are slow.
  double per_short_ = 0;
  double per_ratio_ = 0;
  double per_half_gap_short_ = 0;
  double gain_ = 0;
  unsigned tracked_ = 0;
  double slow_ = 0;  // a slow average of short_, which short_ stays near
  double velocity_ = 0;
  double jitter_ = 0.05;
  double error_before_ = 0;
  int longs_seen_ = 0;
  double odd_ = 0;    // the share of recent cycles that fit neither length
  double mixed_ = 0;  // the share of recent cycles whose halves differ, one long
  // Which way of measuring is used.
  std::array<double, kEstimates> spread_{};
  int chosen_ = 0;
};

}  // namespace decoder::recovery
