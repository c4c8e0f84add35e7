// Takes merged (-M): several plays of the same tape read as one. A disk is
// known in every take by its first header; the takes' disks are lined up in
// tape order, and where no take read a segment cleanly, the takes' readings
// of it are lined up bit by bit and combined.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decoder/recovery/recovery.h"

namespace decoder::takes {

// A disk as its first segment's header names it: the header's bytes (segment
// number, sizes, addresses), the same in every take that read it.
using DiskKey = std::array<uint8_t, 32>;

// One disk of the merged tape: for each take, the index of the disk in that
// take's list, or -1 where the take does not hold it.
struct MergedDisk {
  DiskKey key{};
  std::vector<int> in_take;
};

// The disks of every take, in the order of the tape. Takes need not start at
// the same place nor hold the whole tape: a disk found in one take only is
// placed after the disk found before it in that take.
std::vector<MergedDisk> MatchDisks(const std::vector<std::vector<DiskKey>>& takes);

// One take's reading of a segment's bits, each with how sure the reader was
// (0 where it put in a bit for lost wave).
struct BitReading {
  std::vector<uint8_t> values;
  std::vector<uint8_t> confidence;
};

// The shift of b against a, within max_shift bits either way, at which the
// two agree on the most sure bits: a dropout in one take can have lost or
// added a few bits.
int BestShift(const BitReading& a, const BitReading& b, int max_shift);

// The readings, each moved by its shift, combined bit by bit: each bit is
// the side its confident readings weigh more on; agreement adds to its
// confidence, disagreement takes from it. The result is as long as the
// first reading.
BitReading Combine(const std::vector<BitReading>& readings, const std::vector<int>& shifts);

// The bits of a combined reading the takes disagreed on or none was sure of:
// where the repair search should look first.
std::vector<size_t> DoubtfulBits(const BitReading& combined, uint8_t below);

// Where a disk's segment comes from: the first take whose check byte held,
// or, where none held, the combined readings of the takes that hold it.
struct SegmentSource {
  int take = -1;              // the take read cleanly, or -1
  std::vector<int> combined;  // the takes combined when none read it cleanly
};

// For each segment, in order: which takes read it with its check byte
// holding (clean[take][segment]), and which hold it at all.
std::vector<SegmentSource> PlanDisk(const std::vector<std::vector<bool>>& clean,
                                    const std::vector<std::vector<bool>>& present);

// Where one segment came from: "from take 2", "combined from takes 1 and 2".
std::string SourceText(const SegmentSource& source);

// The log's line for a disk: "Disk 2: segment 1 from take 1, segment 2 from
// take 2, segment 3 combined from takes 1 and 2". Takes count from 1.
std::string PlanText(int disk, const std::vector<SegmentSource>& plan);

// One disk's readings in each take that failed it so far, kept until the
// disk is proved: readings[take - 1], empty for a take that did not read it.
// The disk is known by the decoder's Id for it, since two disks can begin
// with the same header.
struct TakenDisk {
  int id = 0;
  std::vector<std::vector<std::optional<recovery::TakenReading>>> takes;
};

// This take's readings of the disk, in place of what it had.
void KeepReadings(std::vector<TakenDisk>& disks, int take, int id,
                  std::vector<std::optional<recovery::TakenReading>> readings);
// The disk is proved: its readings are no longer needed.
void ForgetDisk(std::vector<TakenDisk>& disks, int id);

// The segment just read, which failed in take before the disk's last: taken
// from an earlier take that read it with its check byte holding (size
// bytes, as this take's header says) and read on after it, so that
// this take reads the rest of the disk. False when none did.
bool ReadFromOtherTake(Decoder& d, recovery::RecoveryState& r, std::vector<TakenDisk>& disks,
                       int take, int id, int32_t size);

// The current disk, just failed in take, proved from the readings of every
// take that holds it (PlanDisk: a segment from a take whose check byte held,
// the others' readings lined up and combined, the doubtful bits left to the
// repair search). The log says where each segment came from, for the
// number'th disk. True when its CRC proves the result.
bool ProveFromTakes(Decoder& d, recovery::RecoveryState& r, std::vector<TakenDisk>& disks, int take,
                    int id, int number);

}  // namespace decoder::takes
