// A standard 1541 disk image (D64): 35 tracks, 683 sectors of 256 bytes, no
// error bytes. Builds fresh disks, adds PRG files, and makes the sample disks
// that tests and benchmarks record to tape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/d64_layout.h"

namespace d64 {

constexpr uint8_t kPrgFile = 0x82;

// Sectors on track 1 to 35: 21, 19, 18 or 17 by zone.
int SectorsOnTrack(int track);
// Byte offset of a sector in the image.
size_t SectorOffset(int track, int sector);
// Whether the disk has this track and sector.
bool IsSector(int track, int sector);

// Text in PETSCII as the drive stores names: letters as capitals (0x41-0x5A),
// digits, space and the common punctuation as they are, anything else '?'.
std::vector<uint8_t> Petscii(std::string_view text);

// A freshly formatted disk: BAM at 18/0 with 18/0 and 18/1 in use, an empty
// directory at 18/1, every other sector zero.
std::vector<uint8_t> EmptyDisk(std::string_view name, std::string_view id);

// Adds a PRG file: sectors allocated outward from the directory track,
// chained, marked used in the BAM, and a directory entry (the directory grows
// on track 18 when its sectors are full). Throws std::runtime_error when the
// disk or the directory is full.
void AddFile(std::vector<uint8_t>& disk, std::string_view name, std::span<const uint8_t> contents);

// 174848 random bytes: the worst case for the compression.
std::vector<uint8_t> RandomDisk(uint32_t seed);

// A disk "LETTERS" with three files of text, about 19 KB in all.
std::vector<uint8_t> TextDisk(uint32_t seed);
// A disk "SAMPLES" with one file of 16 KB of random data, which does not
// compress.
std::vector<uint8_t> DataDisk(uint32_t seed);

// A user's disk "GAMES DISK", id "01", with a few BASIC programs and a
// character set. Always the same bytes.
std::vector<uint8_t> SmallRealDisk();

// The 23 label bytes at kLabelOffset, each as one character.
std::string DiskLabel(const std::vector<uint8_t>& disk);

}  // namespace d64
