// Tape blocks and disk images: the header block of a segment, its data and
// check byte, the expansion into the D64 image, the image's name, and the
// CRC check of the finished image.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoder/frame/frame.h"
#include "decoder/signal/signal.h"
#include "formats/d64_layout.h"

namespace decoder {

constexpr uint32_t kImageSize = d64::kImageSize;
constexpr int32_t kMaxSegmentSize = 65533;  // what the segment buffer holds after its size
// An image name that leads to the recording being read is refused with this.
constexpr char kSoundFileRefused[] = "Can't write to the sound file: ";

// What the last header block said.
struct Tape {
  std::array<uint8_t, 32> TapeHeader{};  // bytes 1 to 31 as they came off the tape
  int32_t StartAddress = 0;
  int32_t EndAddress = 0;
  int32_t SegmentSize = 0;  // end - start
  std::string HeaderName;
};

// Each character kept if it is "!", a digit, a letter or "~", else "_".
std::string MakeSafeName(std::string_view text);

// Reads the 31-byte header after a type-2 sync; true when it is the header of
// the segment due next, its size then at the head of SegmentBuffer.
bool ReadHeader(Decoder& d, Detector& det, Tape& tape);
// The checks and messages of ReadHeader on the bytes already in TapeHeader.
bool TakeHeader(Decoder& d, Tape& tape);
// Reads the segment's data into SegmentBuffer and compares its check byte.
bool DecodeSegment(Decoder& d, Detector& det, const Tape& tape);
// "Decoding segment" and how far byte i of size has come, in place.
void ShowSegmentProgress(Decoder& d, int32_t i, int32_t size);

// Expands the segment in SegmentBuffer onto the end of the image: complete
// (crc then set from the stream), in need of more, or grown past its size.
Expansion ExpandSegment(Decoder& d, uint8_t segment, uint32_t& crc);
// The packets of a segment's data onto an image that holds before bytes: the
// bytes they make are appended to out; returns where the packets ended in
// data. The image's end is tested between packets only, and a packet cut off
// by the data's end stops there.
size_t ExpandPackets(std::span<const uint8_t> data, uint32_t before, std::vector<uint8_t>& out);
// The CRC that follows the last packet, at position p of data, in stream
// order from the most significant byte; bytes past the data count as 0.
uint32_t CrcAfterPackets(std::span<const uint8_t> data, size_t p);
// The image's name from its disk label, without extension.
std::string ReadDiskLabel(Decoder& d);

// Settles the image's name (options, prompt, overwrite question) and creates
// the image file.
bool NameImageFile(Decoder& d);

// The CRC: the remainder of the bits of a file, each byte from its most
// significant bit, divided by the CRC-32 polynomial, with no final XOR. Values
// are kept with their byte order reversed, the form the tape sends them in.
void CrcAddByte(uint32_t& crc, uint8_t byte);
void CrcOfFile(Decoder& d, uint32_t& crc, std::string_view name);
// The 32 bits of value, bit 31 first, as "1" and "0".
std::string CrcBits(uint32_t value);
// Reads the finished image back and reports whether its CRC is the one sent;
// true when it is.
bool CheckImageCrc(Decoder& d, uint32_t original);

}  // namespace decoder
