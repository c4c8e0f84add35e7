// The buffered reader through which the sound file and the finished image are
// read, one file at a time, in blocks of 16384 bytes. A recording from
// standard input is read through its spool, as a file whose size is known
// once its end has come.
#include <algorithm>
#include <limits>

#include "decoder/frame/frame.h"

namespace decoder {

namespace {

bool OpenStandardInput(Reader& r) {
  // Typed keys are no recording: the terminal is left to the keyboard.
  if (!r.Spool && platform::IsTerminal(platform::Stream::kInput)) return false;
  if (!r.Spool) {
    // The spool goes where the run's other temporary files go.
    int error = 0;
    r.Spool = platform::Spool::OfStandardInput(".", error);
    if (!r.Spool) return false;
  }
  r.Spooled = true;
  const int64_t end = r.Spool->EndPosition();
  r.ReaderFileSize = end >= 0 ? end : kSizeNotKnown;
  return true;
}

}  // namespace

bool IsStandardInput(std::string_view name) {
  return name == kStandardInput;
}

bool OpenReader(Reader& r, std::string_view name) {
  r.ReadBuffer = std::make_unique<uint8_t[]>(Reader::ReadBufferSize);
  r.Spooled = false;
  if (IsStandardInput(name)) {
    if (!OpenStandardInput(r)) {
      r.ReadBuffer.reset();
      return false;
    }
  } else {
    // Read only: a write-protected recording must open as well as any other.
    // Only a plain file has a size to read up to: a pipe or a device is
    // refused (standard input is read through its spool instead).
    if (r.File.OpenRead(name) != platform::dos::kOk || !r.File.IsRegular()) {
      r.File.Close();
      r.ReadBuffer.reset();
      return false;
    }
    r.ReaderFileSize = r.File.Size();
  }
  r.SoundEnded = false;
  r.GaveUp = false;
  r.Conversion.reset();
  r.BytesLeft = 0;
  r.ReadIndex = 0;
  r.FilePosition = 0;
  return true;
}

void CloseReader(Reader& r) {
  r.File.Close();
  r.Spooled = false;
  r.ReadBuffer.reset();
  r.BytesLeft = 0;
}

bool FillReadBuffer(Reader& r) {
  size_t got = 0;
  if (r.Conversion) {
    if (r.Spooled && r.GaveUp) return false;
    got = FillConverted(r);
    if (r.GaveUp) return false;
  } else if (r.Spooled) {
    if (r.GaveUp) return false;
    got = r.Spool->ReadAt(r.FilePosition, r.ReadBuffer.get(), Reader::ReadBufferSize,
                          [&r] { return r.GaveUp = r.GiveUp && r.GiveUp(); });
    // Given up: no byte, but the recording has not ended.
    if (r.GaveUp) return false;
    if (r.Spool->EndPosition() >= 0) r.ReaderFileSize = r.Spool->EndPosition();
  } else {
    const int64_t n = std::min<int64_t>(Reader::ReadBufferSize, r.ReaderFileSize - r.FilePosition);
    got = n > 0 ? r.File.Read(r.ReadBuffer.get(), static_cast<size_t>(n)) : 0;
  }
  r.FilePosition += static_cast<int64_t>(got);
  // At the end; the file is shorter than it was; or the stream no longer
  // keeps what was asked for.
  if (got == 0) {
    r.SoundEnded = true;
    return false;
  }
  r.BytesLeft = static_cast<uint16_t>(got);
  r.ReadIndex = 0;
  return true;
}

void SeekSound(Reader& r, int64_t position) {
  if (position % 2 != 0) ++position;
  if (!r.Spooled) r.File.Seek(position);
  r.FilePosition = position;
  r.BytesLeft = 0;
  r.BytesRead = 0;
}

ReaderMark Mark(const Reader& r) {
  return {r.FilePosition - r.BytesLeft, r.BytesRead};
}

void Return(Reader& r, const ReaderMark& mark) {
  SeekSound(r, mark.position);
  r.BytesRead = mark.bytes_read;
}

size_t ReadStoredAt(Reader& r, int64_t position, uint8_t* data, size_t size) {
  size_t got = 0;
  if (r.Spooled) {
    while (got < size) {
      const size_t n = r.Spool->ReadAt(position + static_cast<int64_t>(got), data + got, size - got,
                                       [&r] { return r.GaveUp = r.GiveUp && r.GiveUp(); });
      if (n == 0) break;
      got += n;
    }
  } else if (position < r.File.Size()) {
    r.File.Seek(position);
    got = r.File.Read(data, size);
  }
  return got;
}

std::vector<uint8_t> SoundHead(Reader& r, size_t size) {
  std::vector<uint8_t> bytes(size);
  bytes.resize(ReadStoredAt(r, 0, bytes.data(), size));
  if (!r.Spooled) r.File.Seek(r.FilePosition);
  return bytes;
}

}  // namespace decoder
