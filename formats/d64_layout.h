// Where things lie in a standard 1541 disk image (D64): 35 tracks, 683
// sectors of 256 bytes, no error bytes; the block availability map, the disk
// label and the directory on track 18. Every part of the tree that reads or
// builds an image takes the layout from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace d64 {

constexpr int kTracks = 35;
constexpr int kSectors = 683;
constexpr size_t kSectorSize = 256;
constexpr size_t kImageSize = kSectors * kSectorSize;  // 174848
constexpr int kDirectoryTrack = 18;
// Track 18, sector 0: the block availability map, 4 bytes a track from byte
// 4, then the disk label. The directory chain starts at 18/1.
constexpr size_t kBamOffset = 91392;
// The disk label: 16 name characters, 2 filler bytes, the 2-character id,
// 1 filler byte and the 2-character format marker.
constexpr size_t kLabelOffset = kBamOffset + 144;  // 91536
constexpr size_t kLabelSize = 23;
constexpr size_t kNameSize = 16;
// Pads names and the label: a shifted space.
constexpr uint8_t kFiller = 0xA0;

}  // namespace d64
