// The search for readings of a disk that its CRC proves.
#include "decoder/recovery/proof.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "decoder/recovery/best_first.h"
#include "decoder/recovery/candidates.h"
#include "decoder/recovery/crc32.h"
#include "decoder/tape/tape.h"

namespace decoder::recovery {

namespace {

constexpr size_t kCrcBytes = 4;
constexpr size_t kFirstRepairTries = 4000;
constexpr size_t kHeldShare = 4;
// The keyboard is polled after so many repairs expanded, or combinations
// looked at: a few milliseconds of work.
constexpr size_t kPollExpansions = 16;
constexpr size_t kPollCombinations = 1024;

// A repair that expands as a segment of its place must: packets that fill
// the segment exactly, short of the image's end; in the last segment,
// packets up to the CRC that makes its last four bytes.
struct Expanded {
  bool fits = false;
  uint32_t reg = 0;    // the CRC register of the bytes it expands to
  size_t length = 0;   // how many
  uint32_t shift = 0;  // of length, for joining the register onto the segments before
  uint32_t sent = 0;   // the last segment's CRC
};

Expanded Expand(const std::vector<uint8_t>& bytes, int32_t size, bool last,
                std::vector<uint8_t>& scratch) {
  Expanded e;
  const auto data_size = static_cast<size_t>(size);
  if (last && data_size < kCrcBytes) return e;
  const size_t packets = last ? data_size - kCrcBytes : data_size;
  const std::span<const uint8_t> data(bytes.data(), packets);
  scratch.clear();
  const size_t end = ExpandPackets(data, 0, scratch);
  if (end != packets) return e;
  if (last ? scratch.size() > kImageSize : scratch.size() >= kImageSize) return e;
  e.fits = true;
  e.reg = CrcRegister(0, scratch);
  e.length = scratch.size();
  e.shift = CrcShift(e.length);
  if (last) e.sent = CrcAfterPackets(std::span<const uint8_t>(bytes.data(), data_size), packets);
  return e;
}

std::string Describe(const Candidate& c, const SegmentCandidates& source, const SegmentRead& read) {
  std::string text;
  const std::vector<size_t>& counts = source.Counts(c);
  for (size_t g = 0; g < counts.size(); ++g) {
    text += " a gap of " + std::to_string(static_cast<long>(read.gaps[g].frames)) + " frames as " +
            std::to_string(counts[g]) + " bits;";
  }
  for (const size_t f : source.Flips(c)) {
    text += " byte " + std::to_string(f / 8) + " bit " + std::to_string(7 - f % 8) + ";";
  }
  if (!text.empty()) text.pop_back();
  return text;
}

// The readings as they stand, expanded one after another as the driver
// will: proved when they make the image and its CRC.
bool ProvedAsRead(const std::vector<const SegmentRead*>& reads, Proof& proof) {
  std::vector<std::span<const uint8_t>> fields;
  for (const SegmentRead* read : reads) proof.bytes.push_back(BytesOf(*read));
  for (size_t i = 0; i < reads.size(); ++i) {
    fields.emplace_back(proof.bytes[i].data(), static_cast<size_t>(reads[i]->size));
  }
  const DiskExpansion e = ExpandDisk(fields);
  if (e.completed_by != reads.size() || e.image.size() != kImageSize) return false;
  return ReverseBytes(CrcRegister(0, e.image)) == CrcAfterPackets(fields.back(), e.end);
}

}  // namespace

DiskExpansion ExpandDisk(std::span<const std::span<const uint8_t>> fields) {
  DiskExpansion e;
  for (size_t i = 0; i < fields.size() && e.image.size() < kImageSize; ++i) {
    e.end = ExpandPackets(fields[i], static_cast<uint32_t>(e.image.size()), e.image);
    if (e.image.size() >= kImageSize) e.completed_by = i + 1;
  }
  return e;
}

bool SoundCourse(std::span<const std::span<const uint8_t>> fields, bool last) {
  const DiskExpansion e = ExpandDisk(fields);
  if (e.image.size() > kImageSize) return false;
  if (e.completed_by > 0) return last;
  return last || e.end == fields.back().size();
}

Proof FindProof(const std::vector<const SegmentRead*>& reads, const ProofBudget& budget,
                const StopAsked& stop) {
  Proof proof;
  if (reads.empty()) return proof;
  if (ProvedAsRead(reads, proof)) {
    proof.proved = true;
    proof.repairs.assign(reads.size(), "");
    return proof;
  }
  proof.bytes.clear();
  // Where a segment failed its check byte the others are taken as read;
  // where every check byte held, two wrong bits in a column may be anywhere.
  bool held = true;
  for (const SegmentRead* read : reads)
    held = held && read->gaps.empty() && Syndrome(BytesOf(*read)) == 0;
  // Two wrong bits in one column are rare beside one in a failing column:
  // they get a smaller share of the work.
  const size_t expansions = held ? budget.expansions / kHeldShare : budget.expansions;
  struct Entry {
    Candidate candidate;
    bool expanded = false;
    Expanded result;
  };
  const size_t n = reads.size();
  std::vector<std::unique_ptr<SegmentCandidates>> sources;
  std::vector<std::deque<Entry>> lists(n);  // a deque: grows without copying
  std::vector<size_t> limit(n, budget.candidates);
  for (size_t l = 0; l < n; ++l) {
    sources.push_back(std::make_unique<SegmentCandidates>(*reads[l], budget.work_left));
    const bool failed = !reads[l]->gaps.empty() || Syndrome(BytesOf(*reads[l])) != 0;
    if (!held && !failed) limit[l] = budget.held_candidates;
  }
  size_t candidates = 0;
  // Grows list l until it has entry i; a repair is expanded only when a
  // combination with it comes up.
  auto has = [&](size_t l, size_t i) {
    while (lists[l].size() <= i && lists[l].size() < limit[l] && candidates < budget.candidates) {
      Candidate c;
      if (!sources[l]->Next(c)) {
        limit[l] = lists[l].size();
        break;
      }
      ++candidates;
      if (budget.work_left) *budget.work_left -= kRepairWork;
      lists[l].push_back({c, false, {}});
    }
    return i < lists[l].size();
  };
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> scratch;
  bool stopped = false;
  auto fits = [&](size_t l, size_t i) {
    Entry& entry = lists[l][i];
    if (!entry.expanded) {
      entry.expanded = true;
      if (++proof.expansions % kPollExpansions == 0 && stop && stop()) stopped = true;
      sources[l]->Bytes(entry.candidate, bytes);
      entry.result = Expand(bytes, reads[l]->size, l + 1 == n, scratch);
      if (budget.work_left) *budget.work_left -= static_cast<int64_t>(scratch.size());
    }
    return entry.result.fits;
  };
  BestFirst order(
      n, [&](size_t l, size_t i) { return lists[l][i].candidate.cost; }, has);
  BestFirst::Choice choice{};
  auto spent = [&] { return budget.work_left && *budget.work_left <= 0; };
  // The cheapest combination (the readings as they stand, or their cheapest
  // repairs) is looked at even with the work spent: a reading that another
  // setting got right needs no search.
  for (size_t tried = 0; tried < budget.combinations && proof.expansions < expansions && !stopped &&
                         (tried == 0 || !spent()) && order.Next(choice);
       ++tried) {
    if (tried % kPollCombinations == kPollCombinations - 1 && stop && stop()) break;
    bool all = true;
    for (size_t l = 0; l < n && all; ++l) all = fits(l, choice[l]);
    if (!all || stopped) continue;
    size_t length = 0;
    for (size_t l = 0; l < n; ++l) length += lists[l][choice[l]].result.length;
    if (length != kImageSize) continue;
    uint32_t reg = lists[0][choice[0]].result.reg;
    for (size_t l = 1; l < n; ++l) {
      const Expanded& e = lists[l][choice[l]].result;
      reg = CrcJoin(reg, e.reg, e.shift);
    }
    if (ReverseBytes(reg) != lists[n - 1][choice[n - 1]].result.sent) continue;
    proof.proved = true;
    for (size_t l = 0; l < n; ++l) {
      const Candidate& c = lists[l][choice[l]].candidate;
      sources[l]->Bytes(c, bytes);
      proof.bytes.push_back(bytes);
      proof.repairs.push_back(Describe(c, *sources[l], *reads[l]));
    }
    return proof;
  }
  return proof;
}

bool FirstRepair(const SegmentRead& read, std::vector<uint8_t>& bytes, std::string& repair,
                 const StopAsked& stop, int64_t* work_left) {
  SegmentCandidates source(read, work_left);
  std::vector<uint8_t> b;
  std::vector<uint8_t> scratch;
  Candidate c;
  for (size_t tries = 0; tries < kFirstRepairTries && source.Next(c); ++tries) {
    if (tries % kPollExpansions == kPollExpansions - 1 && stop && stop()) return false;
    if (work_left && *work_left <= 0) return false;
    source.Bytes(c, b);
    const bool fits = Expand(b, read.size, false, scratch).fits;
    if (work_left) *work_left -= kRepairWork + static_cast<int64_t>(scratch.size());
    if (!fits) continue;
    bytes = std::move(b);
    repair = Describe(c, source, read);
    return true;
  }
  return false;
}

}  // namespace decoder::recovery
