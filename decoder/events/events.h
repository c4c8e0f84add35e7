// The events stream: one JSON object a line on a descriptor of the caller's
// choosing, for a program that follows a run (a front end) instead of
// reading its screen. Each call writes one event when the stream is open and
// nothing otherwise, so that a run without it is unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/d64_layout.h"

namespace decoder::events {

struct Stream {
  int fd = -1;            // -1: no stream
  uint32_t rate_hz = 0;   // the recording's frames a second; 0 when unknown
  uint16_t disk = 0;      // the disk of the recording the events are about
  int64_t found_at = 0;   // the frame where the block being read was found
  uint16_t labelled = 0;  // the last disk whose label has been told
  // -M: the take the events come from, from 1, told with each image's event;
  // 0 without -M. A disk an earlier take proved is read again muted.
  int take = 0;
  bool muted = false;
  bool open() const { return fd >= 0; }
  bool speaks() const { return open() && !muted; }
};

// "-" and "stderr" are standard error; otherwise a descriptor number that
// is open for writing. False for anything else.
bool Open(Stream& s, std::string_view where);

// A text as a JSON string, quotes included: valid UTF-8 stays as it is,
// control characters, quotes and backslashes are escaped, and each byte that
// is no part of valid UTF-8 becomes \u00XX, its value as a Latin-1 character.
std::string JsonString(std::string_view text);

// The disk's name from its directory sector in the finished image file,
// without its padding; empty when the file cannot be read.
std::string ImageLabel(const std::string& image);

void RecordingBegun(Stream& s, std::string_view name);
// The recording's exit status as the run counts it.
void RecordingEnded(Stream& s, std::string_view name, int status, int64_t frames);
// Remembers where a block was found: a disk begins there.
void BlockFound(Stream& s, int64_t frame);
// segment is counted from 1. A first segment, read or failed, begins a
// disk: the disk is counted and its begun event comes first.
void SegmentRead(Stream& s, int segment);
void SegmentFailed(Stream& s, int segment, std::string_view reason);
// A block whose header could not be read, or that belongs to no disk
// begun: no disk is counted for it.
void BlockFailed(Stream& s, std::string_view reason);
void Repaired(Stream& s, int segment, std::string_view how);
// The disk's directory sector has been expanded: its name field (the bytes
// at track 18, sector 0, byte 144, padding included) is told once a disk.
void DiskLabelled(Stream& s, std::string_view name_field);
// Where the name field lies in an image, and its size.
constexpr uint32_t kLabelOffset = d64::kLabelOffset;
constexpr uint32_t kLabelSize = d64::kNameSize;
void ImageProved(Stream& s, const std::string& image);
void ImageFailed(Stream& s, const std::string& image, std::string_view reason);
void RunEnded(Stream& s, int status);

}  // namespace decoder::events
