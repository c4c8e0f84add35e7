// The buffered reader through which the sound file and the finished image are
// read, one file at a time, in blocks of 16384 bytes.
#include <algorithm>

#include "decoder/frame/frame.h"

namespace decoder {

bool OpenReader(Reader& r, std::string_view name) {
  r.ReadBuffer = std::make_unique<uint8_t[]>(Reader::ReadBufferSize);
  // Read only: a write-protected recording must open as well as any other.
  // Only a plain file has a size to read up to: a pipe or a device is refused.
  if (r.file.OpenRead(name) != platform::dos::kOk || !r.file.IsRegular()) {
    r.file.Close();
    r.ReadBuffer.reset();
    return false;
  }
  r.SoundEnded = false;
  r.ReaderFileSize = r.file.Size();
  r.BytesLeft = 0;
  r.ReadIndex = 0;
  r.position = 0;
  return true;
}

void CloseReader(Reader& r) {
  r.file.Close();
  r.ReadBuffer.reset();
  r.BytesLeft = 0;
}

bool FillReadBuffer(Reader& r) {
  const int64_t n = std::min<int64_t>(Reader::ReadBufferSize, r.ReaderFileSize - r.position);
  const size_t got = n > 0 ? r.file.Read(r.ReadBuffer.get(), static_cast<size_t>(n)) : 0;
  r.position += static_cast<int64_t>(got);
  if (got == 0) {  // at the end, or the file is shorter than it was
    r.SoundEnded = true;
    return false;
  }
  r.BytesLeft = static_cast<uint16_t>(got);
  r.ReadIndex = 0;
  return true;
}

void SeekSound(Reader& r, int64_t position) {
  if (position % 2 != 0) ++position;
  r.file.Seek(position);
  r.position = position;
  r.BytesLeft = 0;
  r.BytesRead = 0;
}

}  // namespace decoder
